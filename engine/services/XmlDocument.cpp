/*
 * Reads XML text in two stages. The raw text is first walked without recursion, so broken markup
 * and excessive nesting are refused before rapidxml sees them. The text is then copied into a
 * buffer with its line ends normalised, and rapidxml parses that copy in place. The resulting tree
 * is searched for NUL characters made by references and for a root element. The tree points into
 * the buffer, so the two are cleared and refilled together, and views handed out last only until
 * the next parse or the document's end.
 */
#include "engine/services/XmlDocument.hpp"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The cast matters where char is signed: bytes from 0x80 up would compare as negative. Any such
// byte passes, so non-ASCII names are accepted without decoding their UTF-8.
bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

XmlError malformed(std::string what, std::size_t offset) {
    XmlError e;
    e.kind = XmlError::Kind::Malformed;
    e.what = std::move(what);
    e.offset = offset;
    return e;
}

// Walks the markup as rapidxml will, without building anything: a tag it would read one way is
// never read another way here, so the depth counted is the depth it will recurse to.
class MarkupScan {
public:
    MarkupScan(std::string_view t, int maxDepth) : t_(t), maxDepth_(maxDepth) {}

    // Elements still open at the end pass here; rapidxml reports them when it meets the
    // terminating NUL inside their contents.
    XmlError run() {
        if (const void* nul = std::memchr(t_.data(), '\0', t_.size()))
            return malformed("a NUL byte", static_cast<const char*>(nul) - t_.data());
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        while (i_ < t_.size()) {
            if (t_[i_] != '<') {
                ++i_;  // text: where it may stand, and its references, are rapidxml's to judge
                continue;
            }
            XmlError e = markup();
            if (e) return e;
        }
        return {};
    }

private:
    // compare() shortens the range near the end of the text but throws if i_ lies beyond it, so i_
    // must never exceed t_.size().
    bool at(std::string_view s) const { return t_.compare(i_, s.size(), s) == 0; }

    // Moves past the first `end` from `from`; false at the end of the text.
    bool skipPast(std::size_t from, std::string_view end) {
        const std::size_t p = t_.find(end, from);
        if (p == std::string_view::npos) return false;
        i_ = p + end.size();
        return true;
    }

    void skipSpace() {
        while (i_ < t_.size() && isSpace(t_[i_])) ++i_;
    }

    bool name() {
        if (i_ >= t_.size() || !isNameStart(t_[i_])) return false;
        while (i_ < t_.size() && isNameChar(t_[i_])) ++i_;
        return true;
    }

    XmlError markup() {
        const std::size_t start = i_;
        if (at("<!--")) {
            // The search starts after the whole opener, so "<!-->" does not close itself with its
            // own dashes.
            if (!skipPast(start + 4, "-->")) return malformed("a comment that never ends", start);
            return {};
        }
        if (at("<![CDATA[")) {
            if (!skipPast(start + 9, "]]>")) return malformed("a CDATA section that never ends", start);
            return {};
        }
        if (at("<?")) {
            if (!skipPast(start + 2, "?>")) return malformed("a processing instruction that never ends", start);
            return {};
        }
        if (at("<!DOCTYPE") && start + 9 < t_.size() && isSpace(t_[start + 9])) return doctype(start);
        // Must come after the three longer "<!" forms, which it would otherwise swallow.
        if (at("<!")) return malformed("an unknown declaration", start);
        if (at("</")) return closingTag(start);
        return openingTag(start);
    }

    // As rapidxml skips it: to the first '>' outside square brackets, which may nest.
    XmlError doctype(std::size_t start) {
        i_ = start + 10;
        // In <!DOCTYPE a [<!ENTITY b "c">]> the first '>' is met with brackets at 1 and passed
        // over; the last one, at 0, ends the declaration.
        int brackets = 0;
        for (; i_ < t_.size(); ++i_) {
            const char c = t_[i_];
            if (c == '[') ++brackets;
            else if (c == ']' && brackets > 0) --brackets;
            else if (c == '>' && brackets == 0) {
                ++i_;
                return {};
            }
        }
        return malformed("a document type that never ends", start);
    }

    XmlError closingTag(std::size_t start) {
        i_ = start + 2;
        if (!name()) return malformed("a closing tag without a valid name", start);
        skipSpace();
        if (i_ >= t_.size() || t_[i_] != '>') return malformed("a closing tag that does not end in '>'", start);
        ++i_;
        // Only the count is checked here. Whether the name matches its opening tag is left to
        // rapidxml's closing tag validation.
        if (--depth_ < 0) return malformed("a closing tag without its opening tag", start);
        return {};
    }

    XmlError openingTag(std::size_t start) {
        i_ = start + 1;
        if (!name()) return malformed("a tag without a valid name", start);
        for (;;) {
            const std::size_t before = i_;
            skipSpace();
            if (i_ >= t_.size()) return malformed("a tag that never ends", start);
            if (t_[i_] == '>') {
                ++i_;
                // Counts only elements that have contents to enter. With maxDepth 2,
                // <a><b><c/></b></a> passes because <c/> returns without counting, while <a><b><c>
                // stops at 3.
                if (++depth_ > maxDepth_) {
                    XmlError e;
                    e.kind = XmlError::Kind::TooDeep;
                    e.offset = start;
                    return e;
                }
                return {};
            }
            if (at("/>")) {
                i_ += 2;
                return {};
            }
            const std::size_t attribute = i_;
            // Tested after '>' and "/>", which need no space before them. In <a b="1"c="2">
            // nothing was skipped after the first value, so c is refused.
            if (i_ == before) return malformed("no white space before an attribute", attribute);
            if (!name()) return malformed("an attribute without a valid name", attribute);
            skipSpace();
            if (i_ >= t_.size() || t_[i_] != '=') return malformed("an attribute without '='", attribute);
            ++i_;
            skipSpace();
            if (i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\''))
                return malformed("an attribute value without quotes", attribute);
            // Ended by NUL so that it converts to a string_view. Only the same kind of quote
            // closes the value; a '>' or the other quote inside it is passed over and cannot end
            // the tag.
            const char quote[] = {t_[i_], '\0'};
            if (!skipPast(i_ + 1, quote)) return malformed("an attribute value that never ends", attribute);
        }
    }

    std::string_view t_;
    int maxDepth_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

// doc_ is set here and never replaced, so the other methods use it without a null check.
XmlDocument::XmlDocument() : doc_(std::make_unique<rapidxml::xml_document<char>>()) {}
XmlDocument::~XmlDocument() = default;

XmlError XmlDocument::parse(std::string_view text, int maxDepth) {
    doc_->clear();
    buffer_.clear();
    // Runs on the original text, so its offsets need no translation.
    if (XmlError e = MarkupScan(text, maxDepth).run()) return e;

    // Line ends as XML reads them. Where a "\r\n" loses its '\r', so that an error found in the
    // buffer can name its byte in the text.
    std::vector<std::size_t> dropped;
    buffer_.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                // Records the buffer position of the '\n' about to follow. Positions only grow,
                // which keeps the list sorted for upper_bound.
                dropped.push_back(buffer_.size());
                continue;
            }
            buffer_.push_back('\n');
            continue;
        }
        buffer_.push_back(text[i]);
    }
    // rapidxml takes no length and reads up to a NUL. It also writes into the text, hence the
    // private copy.
    buffer_.push_back('\0');
    const auto textOffset = [&](const char* where) -> std::size_t {
        if (!where || where < buffer_.data() || where > buffer_.data() + buffer_.size()) return 0;
        const auto in = static_cast<std::size_t>(where - buffer_.data());
        // Adds one for each '\r' dropped at or before this position. For "a\r\nb" the buffer is
        // "a\nb" and dropped holds 1, so b at 2 maps back to 3.
        return in + static_cast<std::size_t>(std::upper_bound(dropped.begin(), dropped.end(), in) - dropped.begin());
    };

    XmlError error;
    try {
        doc_->parse<rapidxml::parse_validate_closing_tags>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        error = malformed(e.what(), textOffset(e.where<char>()));
    }

    // A character reference to NUL would cut the value short for any reader after us. The walk
    // keeps its own stack: the tree may be as deep as the limit allowed.
    if (!error) {
        std::vector<const XmlNode*> pending;
        for (const XmlNode* n = doc_->first_node(); n; n = n->next_sibling()) pending.push_back(n);
        while (!pending.empty() && !error) {
            const XmlNode* n = pending.back();
            pending.pop_back();
            if (n->type() != rapidxml::node_element) {
                // Searches by value_size(), since a search that stopped at a NUL could not tell
                // this one from the end of the value.
                if (std::memchr(n->value(), '\0', n->value_size()))
                    error = malformed("a character reference to NUL", textOffset(n->value()));
                continue;
            }
            for (const XmlAttribute* a = n->first_attribute(); a && !error; a = a->next_attribute())
                if (std::memchr(a->value(), '\0', a->value_size()))
                    error = malformed("a character reference to NUL", textOffset(a->value()));
            for (const XmlNode* c = n->first_node(); c; c = c->next_sibling()) pending.push_back(c);
        }
    }
    // Empty text, or text with nothing but comments, gets as far as this and is refused here.
    if (!error && !rootElement()) error = malformed("no root element", text.size());
    if (error) {
        // A parse that threw may leave a partly built tree, so it is dropped before the buffer it
        // points into.
        doc_->clear();
        buffer_.clear();
    }
    return error;
}

const XmlNode* XmlDocument::firstTop() const { return doc_->first_node(); }

const XmlNode* XmlDocument::rootElement() const {
    for (const XmlNode* n = doc_->first_node(); n; n = n->next_sibling())
        if (isXmlElement(*n)) return n;
    return nullptr;
}

// Later pieces are not joined on: a<!--c-->b gives "a", because the comment splits the text into
// two nodes.
std::string_view xmlText(const XmlNode& element) {
    for (const XmlNode* c = element.first_node(); c; c = c->next_sibling())
        if (c->type() == rapidxml::node_data || c->type() == rapidxml::node_cdata) return {c->value(), c->value_size()};
    return {};
}

}  // namespace engine
