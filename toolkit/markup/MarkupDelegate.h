// Delegates: the handlers of routed events that a markup context keeps and
// that event attributes name.
#pragma once
#include "toolkit/markup/MarkupObject.h"

class CTKMarkupRoutedEventArgs;

class CTKMarkupDelegate : public CTKMarkupObject {
public:
    virtual void Execute(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args) = 0;
};

// Calls a member function of an application object.
template <class T>
class CTKMarkupClassDelegate : public CTKMarkupDelegate {
public:
    typedef void (T::*Handler)(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args);
    CTKMarkupClassDelegate(T* object, Handler handler) : m_object(object), m_handler(handler) {}
    void Execute(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args) override
    {
        if (m_object && m_handler) (m_object->*m_handler)(sender, args);
    }

private:
    T* m_object;
    Handler m_handler;
};
