#pragma once
// The one XML reader of the engine, for files from outside (stored settings, particle property
// lists): rapidxml, header-only so that every build (the browser's too) reads the same way.
//
// rapidxml alone is too trusting for such files, so the text is checked first, in one pass that
// never recurses:
// - a NUL byte anywhere is an error (rapidxml would stop there and take the rest for missing);
// - markup must be well formed in the way XML 1.0 names it: element and attribute names made of
//   name characters, quoted attribute values with white space between attributes, no unknown
//   "<!" declarations;
// - elements may nest only so deep (rapidxml recurses once per level: a hostile file would
//   otherwise run the stack out).
// rapidxml then builds the tree with its closing tags checked against their opening ones, and
// its character references must not make a NUL. Line ends read as line feeds ("\r\n" and a lone
// "\r" alike), as XML says; "&#13;" stays a carriage return.
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

struct XmlError {
    enum class Kind { None, Malformed, TooDeep };
    Kind kind = Kind::None;
    std::string what;         // for Malformed: what is wrong, without the place
    std::size_t offset = 0;   // for Malformed: the byte of the text where it is wrong

    explicit operator bool() const { return kind != Kind::None; }
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads `text` in place of anything read before. A document without any element is
    // malformed. On an error the document is empty.
    XmlError parse(std::string_view text, int maxDepth);

    // The nodes at the top: elements only (declarations, comments and processing instructions
    // are not kept, and nothing else may stand outside an element).
    const XmlNode* firstTop() const;
    // The first element at the top.
    const XmlNode* rootElement() const;

private:
    std::vector<char> buffer_;  // the text the tree points into
    // On the heap: rapidxml's document holds a pool of tens of kilobytes, more than a thread's
    // whole stack in the browser build.
    std::unique_ptr<rapidxml::xml_document<char>> doc_;
};

inline std::string_view xmlName(const XmlNode& n) { return {n.name(), n.name_size()}; }
inline std::string_view xmlName(const XmlAttribute& a) { return {a.name(), a.name_size()}; }
inline std::string_view xmlValue(const XmlAttribute& a) { return {a.value(), a.value_size()}; }
inline bool isXmlElement(const XmlNode& n) { return n.type() == rapidxml::node_element; }
// An element's first text or CDATA child, or empty.
std::string_view xmlText(const XmlNode& element);

}  // namespace engine
