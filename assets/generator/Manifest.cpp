/*
 * Turns the manifest text into a flat list of resources, one for each concrete file name, and
 * gives recipes typed access to their settings. loadManifest reads the file and hands it to
 * parseManifest, which splits each line into tokens, checks them, and expands a numbered family
 * into all its combinations. Problems in the text are collected as messages and parsing goes on,
 * so one run reports many mistakes. Only the accessors of Resource throw, when a recipe later asks
 * for a value that is absent or malformed.
 */
#include "Manifest.hpp"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace assetgen {

int Resource::var(const std::string& key) const {
  auto it = vars.find(key);
  if (it == vars.end()) throw std::runtime_error(name + ": recipe needs the number {" + key + "}");
  return it->second;
}

// This overload doesn't throw; it suits recipes that work both for a single file and for a family.
int Resource::var(const std::string& key, int fallback) const {
  auto it = vars.find(key);
  return it == vars.end() ? fallback : it->second;
}

// The fallback stands in for an absent key only: a setting written as key= is present and returns
// the empty string.
std::string Resource::param(const std::string& key, const std::string& fallback) const {
  auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

// An absent key gives the fallback, but a present value that std::stod rejects, including an empty
// one, throws with the resource's name in the message.
double Resource::number(const std::string& key, double fallback) const {
  auto it = params.find(key);
  if (it == params.end()) return fallback;
  try {
    return std::stod(it->second);
  } catch (const std::exception&) {
    throw std::runtime_error(name + ": setting " + key + "=" + it->second + " is not a number");
  }
}

// Returns the same words that parseManifest accepts in the first column; keep the two in step when
// adding a kind.
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Picture: return "png";
    case Kind::Sound: return "mp3";
    case Kind::Particle: return "plist";
  }
  return "?";
}

namespace {

struct Group {
  std::string var;
  // Kept in the order written, which is also the order of expansion; parseRange guarantees at
  // least one value.
  std::vector<int> values;
};

// One piece of a name pattern: literal text, or a {var=range} group.
struct Piece {
  std::string text;
  // Index into the list of groups, or -1 for literal text.
  int group = -1;
};

// Accepts an optional minus sign and digits, nothing else, and writes out only on success.
bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') {
    neg = true;
    i = 1;
  }
  // Rejects a lone minus sign.
  if (i >= s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Checking after each digit keeps v far below the limit of long, however many digits follow.
    // Magnitudes up to 1000000 pass.
    if (v > 1000000) return false;
  }
  out = static_cast<int>(neg ? -v : v);
  return true;
}

// "1..5", "3,5", "1..3,7"
bool parseRange(const std::string& text, std::vector<int>& out) {
  // Parts are appended in order, so "1..3,7" gives 1, 2, 3, 7 and "-2..0" gives -2, -1, 0. A
  // descending range such as "5..3" fails. After a failure out may hold some values already, so
  // the caller must discard it.
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    const auto dots = part.find("..");
    if (dots == std::string::npos) {
      int v;
      if (!parseInt(part, v)) return false;
      out.push_back(v);
    } else {
      int a, b;
      if (!parseInt(part.substr(0, dots), a) || !parseInt(part.substr(dots + 2), b) || b < a)
        return false;
      for (int v = a; v <= b; ++v) out.push_back(v);
    }
  }
  return !out.empty();
}

// Splits a line into tokens: whitespace separated, "quoted" tokens keep their spaces,
// key="quoted value" keeps the quotes' content. A # outside quotes starts a comment.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& err) {
  std::string cur;
  // have records that a token has begun even if cur is empty, so "" yields an empty token. A
  // closing quote doesn't end the token: key="a b" becomes the single token key=a b.
  bool inQuote = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == '"') {
      inQuote = true;
      have = true;
    } else if (c == '#') {
      // This also applies in the middle of a token, so a value containing # has to be quoted.
      break;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (have) tokens.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (inQuote) {
    err = "unterminated quote";
    return false;
  }
  if (have) tokens.push_back(cur);
  return true;
}

// Replaces each {key} by its number: "cake_{n}" with n = 3 gives "cake_3". On failure it returns
// the text built so far, so callers must look at err and not at the result.
std::string substitute(const std::string& value, const std::map<std::string, int>& vars,
                       std::string& err) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '{') {
      out += value[i];
      continue;
    }
    const auto close = value.find('}', i);
    if (close == std::string::npos) {
      err = "unclosed { in " + value;
      return out;
    }
    const std::string key = value.substr(i + 1, close - i - 1);
    auto it = vars.find(key);
    if (it == vars.end()) {
      err = "unknown number {" + key + "} in " + value;
      return out;
    }
    out += std::to_string(it->second);
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return out;
}

}  // namespace

Manifest parseManifest(const std::string& text, const std::string& origin) {
  Manifest m;
  std::stringstream in(text);
  // Resources listed before the first heading belong to "Pack".
  std::string line, section = "Pack";
  int lineNo = 0;
  // Covers the whole manifest, so it catches a name repeated on another line as well as one
  // produced twice by a single family, such as {n=1,1}.
  std::map<std::string, int> seen;  // name -> line
  // lineNo is captured by reference, so a message carries the line being parsed at the time of the
  // call.
  auto fail = [&](const std::string& msg) {
    m.errors.push_back(origin + ":" + std::to_string(lineNo) + ": " + msg);
  };

  while (std::getline(in, line)) {
    ++lineNo;
    // Counting \r as blank lets files with Windows line endings through; tokenize drops it too, as
    // whitespace.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (line[first] == '[') {
      const auto close = line.find(']', first);
      if (close == std::string::npos) {
        fail("section heading without ]");
        continue;
      }
      section = line.substr(first + 1, close - first - 1);
      continue;
    }
    std::vector<std::string> tok;
    std::string err;
    if (!tokenize(line, tok, err)) {
      fail(err);
      continue;
    }
    if (tok.size() < 4) {
      fail("expected: kind \"name\" size recipe [key=value ...]");
      continue;
    }
    Resource proto;
    proto.section = section;
    proto.line = lineNo;
    if (tok[0] == "png") {
      proto.kind = Kind::Picture;
    } else if (tok[0] == "mp3") {
      proto.kind = Kind::Sound;
    } else if (tok[0] == "plist") {
      proto.kind = Kind::Particle;
    } else {
      fail("unknown kind '" + tok[0] + "' (png, mp3 or plist)");
      continue;
    }
    if (proto.kind == Kind::Picture) {
      const auto x = tok[2].find('x');
      int w = 0, h = 0;
      // "256x128" splits at the first x into 256 and 128. parseInt lets negative numbers and zero
      // through, so both sides are checked here to lie within 1 to 8192.
      if (x == std::string::npos || !parseInt(tok[2].substr(0, x), w) ||
          !parseInt(tok[2].substr(x + 1), h) || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        fail("picture size must be WxH, got '" + tok[2] + "'");
        continue;
      }
      proto.width = w;
      proto.height = h;
    } else if (tok[2] != "-") {
      fail("only pictures have a size; write - instead of '" + tok[2] + "'");
      continue;
    }
    proto.recipe = tok[3];

    // Name pattern.
    const std::string& pattern = tok[1];
    std::vector<Piece> pieces;
    std::vector<Group> groups;
    bool bad = false;
    // Each branch moves i itself. "cake_{a=1..2}_{b=3,5}.png" becomes the pieces "cake_", group 0,
    // "_", group 1 and ".png".
    for (size_t i = 0; i < pattern.size() && !bad;) {
      if (pattern[i] == '{') {
        const auto close = pattern.find('}', i);
        const auto eq = pattern.find('=', i);
        // An equals sign beyond the closing brace belongs to a later group, so a plain {n} is
        // refused here.
        if (close == std::string::npos || eq == std::string::npos || eq > close) {
          fail("family group must read {var=range} in " + pattern);
          bad = true;
          break;
        }
        Group g;
        g.var = pattern.substr(i + 1, eq - i - 1);
        if (g.var.empty() || !parseRange(pattern.substr(eq + 1, close - eq - 1), g.values)) {
          fail("bad range in " + pattern.substr(i, close - i + 1));
          bad = true;
          break;
        }
        for (const auto& other : groups) {
          if (other.var == g.var) {
            fail("number {" + g.var + "} used twice in " + pattern);
            bad = true;
          }
        }
        // The index is taken before the push, so it is the position the new group is about to get.
        pieces.push_back({"", static_cast<int>(groups.size())});
        groups.push_back(g);
        i = close + 1;
      } else {
        const auto next = pattern.find('{', i);
        pieces.push_back({pattern.substr(i, next == std::string::npos ? std::string::npos : next - i), -1});
        i = next == std::string::npos ? pattern.size() : next;
      }
    }
    if (bad) continue;

    std::vector<std::pair<std::string, std::string>> rawParams;
    for (size_t t = 4; t < tok.size(); ++t) {
      // Splitting at the first equals sign lets the value contain more of them; the key must not
      // be empty.
      const auto eq = tok[t].find('=');
      if (eq == std::string::npos || eq == 0) {
        fail("setting must read key=value, got '" + tok[t] + "'");
        bad = true;
        break;
      }
      rawParams.emplace_back(tok[t].substr(0, eq), tok[t].substr(eq + 1));
    }
    if (bad) continue;

    // Expand the cartesian product, first group outermost.
    std::vector<size_t> idx(groups.size(), 0);
    while (true) {
      Resource r = proto;
      for (const auto& p : pieces) {
        if (p.group < 0) {
          r.name += p.text;
        } else {
          const auto& g = groups[static_cast<size_t>(p.group)];
          const int v = g.values[idx[static_cast<size_t>(p.group)]];
          r.name += std::to_string(v);
          r.vars[g.var] = v;
        }
      }
      // Settings are filled in only after the whole name is built, because they may use any of its
      // numbers. If a key is repeated, the last value wins.
      for (const auto& [k, v] : rawParams) {
        std::string serr;
        r.params[k] = substitute(v, r.vars, serr);
        if (!serr.empty()) fail(serr);
      }
      const std::string ext = proto.kind == Kind::Picture ? ".png"
                              : proto.kind == Kind::Sound ? ".mp3"
                                                          : ".plist";
      // The <= also refuses a name that consists of the extension alone.
      if (r.name.size() <= ext.size() || r.name.compare(r.name.size() - ext.size(), ext.size(), ext) != 0) {
        fail("'" + r.name + "' must end in " + ext);
      } else if (r.name.find('/') != std::string::npos || r.name.find('\\') != std::string::npos) {
        fail("'" + r.name + "' must be a plain file name");
      } else if (auto s = seen.find(r.name); s != seen.end()) {
        fail("'" + r.name + "' is already listed on line " + std::to_string(s->second));
      } else {
        // The name must be recorded before r is moved into the list, since the move takes the name
        // with it.
        seen[r.name] = lineNo;
        m.resources.push_back(std::move(r));
      }
      // Advance the odometer.
      size_t k = groups.size();
      while (k > 0) {
        --k;
        if (++idx[k] < groups[k].values.size()) break;
        idx[k] = 0;
        if (k == 0) {
          k = groups.size() + 1;
          break;
        }
      }
      if (groups.empty() || k == groups.size() + 1) break;
    }
  }
  return m;
}

// Doesn't throw for an unreadable file, so callers must check errors. An empty file gives a
// manifest with neither resources nor errors. The path also serves as the prefix of parse
// messages.
Manifest loadManifest(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    Manifest m;
    m.errors.push_back(path + ": cannot read the manifest");
    return m;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return parseManifest(ss.str(), path);
}

}  // namespace assetgen
