// Temporary framework objects made by FromHandle for handles that no
// permanent object owns. They live until the message loop is next idle,
// when AfxDeleteTempMaps frees them (without touching the handles).
#pragma once
#include <unordered_map>

template <class T, class H>
class CTempHandleMap {
public:
    // `member` is the object's handle field.
    explicit CTempHandleMap(H T::*member) : m_member(member) {}
    ~CTempHandleMap() { DeleteAll(); }

    T* FromHandle(H handle)
    {
        if (!handle) return nullptr;
        auto it = m_objects.find(handle);
        if (it != m_objects.end()) return it->second;
        T* object = new T;
        object->*m_member = handle;
        m_objects[handle] = object;
        return object;
    }
    void DeleteAll()
    {
        for (auto& entry : m_objects) {
            entry.second->*m_member = H();
            delete entry.second;
        }
        m_objects.clear();
    }

private:
    H T::*m_member;
    std::unordered_map<H, T*> m_objects;
};

void AfxDeleteTempMaps();
void AfxDeleteTempGdiMaps();
void AfxDeleteTempMenuMap();
void AfxDeleteTempWndMap();
