// A counted reference to a node of a parsed XML document: what the property
// exchange needs of an XML DOM, over TinyXML.
//
// Every reference keeps the whole document alive. A node that leaves the
// document (removed, its parent's text replaced, the document reloaded) is
// freed at once; every reference to it or to a node below it becomes null
// first, so an older exchange reads nothing rather than freed memory.
//
// Documents are loaded from bytes in the encoding their XML declaration names
// (UTF-8 when it names none; UTF-8 and UTF-16 byte-order marks honoured);
// 8-bit encodings such as "gb2312" or "windows-1252" are converted to UTF-8
// before parsing. Nodes are selected by the exchange's patterns: an element
// name, "*", or a name with one attribute test, as in string[@id = "12"].
#pragma once
#include <memory>
#include <vector>

#include "platform/mfc/CString.h"

class TiXmlDocument;
class TiXmlNode;

class CTKXMLNode {
public:
    CTKXMLNode() {}

    // A new, empty document.
    static CTKXMLNode CreateDocument();
    // Parses the bytes into this document node; false (and the document
    // left empty) when they are not a well-formed document in a known
    // encoding, or when elements nest deeper than MaxDepth (the parser
    // recurses per element; no document of the program comes near it).
    bool LoadBytes(const char* bytes, size_t length);
    enum { MaxDepth = 256 };

    explicit operator bool() const { return Node() != nullptr; }
    bool operator==(const CTKXMLNode& other) const { return Node() == other.Node(); }
    bool IsDocument() const;
    bool IsElement() const;
    CTKXMLNode OwnerDocument() const;
    CTKXMLNode Parent() const;
    CString Name() const;

    // The first child element matching the pattern, in document order.
    CTKXMLNode SelectSingleNode(const CString& pattern) const;
    // Every child element matching the pattern, in document order.
    std::vector<CTKXMLNode> SelectNodes(const CString& pattern) const;
    // A new child element; null for a name that is not an XML name, or for a
    // second root element of a document.
    CTKXMLNode AppendElement(const CString& name);
    // Removes and frees this element and everything below it.
    bool RemoveFromParent();

    bool HasAttribute(const CString& name) const;
    bool GetAttribute(const CString& name, CString& value) const;
    bool SetAttribute(const CString& name, const CString& value);
    // The text of every text node below this one, in document order.
    CString GetText() const;
    // Replaces everything below the element (child elements included) by
    // the text.
    bool SetText(const CString& text);
    // The document (or element) written out as UTF-8 XML.
    CStringA SaveUtf8() const;

    static bool IsValidName(const CString& name);

private:
    struct Document;  // the parsed document and the references into it
    struct Handle;    // one reference to a node, shared by copies

    CTKXMLNode(const std::shared_ptr<Document>& doc, TiXmlNode* node);
    // The node, or null once it left the document.
    TiXmlNode* Node() const;

    std::shared_ptr<Handle> m_ref;
};
