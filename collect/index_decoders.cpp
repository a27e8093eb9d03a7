// Index decoders: turn the instance suffix of a row (".1.5", ".10.0.0.1")
// into the row's index attributes, each written as a blank, name="value" and
// a blank (rawIndexDecoder without the leading blank). The DUZ walker's
// filters search this exact text, so the form is fixed.
//
// Bounds, since the suffix comes from whatever the agent returned:
// - defaultIndexDecoder pairs components with index parts by position, writes
//   only the components present and drops components beyond the last index
//   part.
// - The fixed-shape decoders parse at most kMaxComponents components (more
//   are dropped) and use only their own fixed positions; a position the
//   suffix does not reach prints as 0 ("%d" and "%x" positions) or 00
//   (rawIndexDecoder's two-digit positions).
// - A component is read as an unsigned sub-identifier (digits only, an
//   optional leading sign honoured as atoi would), saturated at 2^64-1 while
//   parsing, then wrapped to a signed 32-bit value: 4294967295 prints as -1
//   in decimal and as ff in a hexadecimal position, which keeps the low eight
//   bits. A component without digits is 0.
// - An attribute whose index part is beyond the list (nidx) is left out; an
//   index part without ":" is used whole as the name.
// Every decoder replaces the text it is given.
#include "collect/index_decoders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxComponents = 128;

// The name of index part `position`, or false when the list has no such part.
bool partName(const char* const* indexParts, int nidx, int position, std::string& name) {
    if (indexParts == nullptr || position < 0 || position >= nidx || indexParts[position] == nullptr) {
        return false;
    }
    const char* part = indexParts[position];
    const char* colon = std::strchr(part, ':');
    name.assign(part, colon != nullptr ? static_cast<size_t>(colon - part) : std::strlen(part));
    return true;
}

void appendAttribute(std::string& attributes, const std::string& name, const std::string& value) {
    attributes += ' ';
    attributes += name;
    attributes += "=\"";
    attributes += value;
    attributes += "\" ";
}

// Appends the attribute of index part `position` when the list has that part.
void appendPart(std::string& attributes, const char* const* indexParts, int nidx, int position,
                const std::string& value) {
    std::string name;
    if (partName(indexParts, nidx, position, name)) {
        appendAttribute(attributes, name, value);
    }
}

// One component as a signed 32-bit value (see the file comment).
int32_t componentValue(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) {
            magnitude = UINT64_MAX;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    uint32_t low = static_cast<uint32_t>(magnitude);
    if (negative) {
        low = 0u - low;
    }
    return static_cast<int32_t>(low);
}

// The components of a suffix after its first character, split at "." (runs
// of "." count as one separator), at most kMaxComponents of them. Positions
// past the parsed ones read as 0.
class Components {
public:
    explicit Components(const std::string& suffix) {
        size_t position = suffix.empty() ? 0 : 1;
        while (position < suffix.size() && _count < kMaxComponents) {
            size_t dot = suffix.find('.', position);
            size_t end = dot == std::string::npos ? suffix.size() : dot;
            if (end > position) {
                _values[_count++] = componentValue(suffix.substr(position, end - position));
            }
            position = end + 1;
        }
    }

    int32_t operator[](size_t position) const { return position < _count ? _values[position] : 0; }

    std::string decimal(size_t position) const { return std::to_string((*this)[position]); }

    // Components first..first+count-1 as "%x" of their low eight bits, joined
    // by ":".
    std::string hexOctets(size_t first, size_t count) const {
        std::string text;
        char octet[4];
        for (size_t k = 0; k < count; ++k) {
            std::snprintf(octet, sizeof octet, "%x", static_cast<unsigned>((*this)[first + k]) & 0xFFu);
            if (k > 0) {
                text += ':';
            }
            text += octet;
        }
        return text;
    }

private:
    int32_t _values[kMaxComponents] = {};
    size_t _count = 0;
};

}  // namespace

void defaultIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes) {
    attributes.clear();
    const std::string text = suffix.empty() ? std::string() : suffix.substr(1);
    size_t position = 0;
    std::string name;
    for (int part = 0; position < text.size(); ++part) {
        if (!partName(indexParts, nidx, part, name)) {
            break;  // no name for a component beyond the last index part
        }
        size_t dot = text.find('.', position);
        size_t end = dot == std::string::npos ? text.size() : dot;
        appendAttribute(attributes, name, text.substr(position, end - position));
        position = end + 1;
    }
}

void ipAddressIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes) {
    attributes.clear();
    const Components c(suffix);
    appendPart(attributes, indexParts, nidx, 0,
               c.decimal(0) + "." + c.decimal(1) + "." + c.decimal(2) + "." + c.decimal(3));
}

void fcRouteIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes) {
    attributes.clear();
    const Components c(suffix);
    appendPart(attributes, indexParts, nidx, 0, c.decimal(0));
    appendPart(attributes, indexParts, nidx, 1, c.hexOctets(1, 3));
    appendPart(attributes, indexParts, nidx, 2, c.hexOctets(4, 3));
    appendPart(attributes, indexParts, nidx, 3, c.decimal(7));
    appendPart(attributes, indexParts, nidx, 4, c.decimal(8));
}

void nameServerIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes) {
    attributes.clear();
    const Components c(suffix);
    appendPart(attributes, indexParts, nidx, 0, c.decimal(0));
    appendPart(attributes, indexParts, nidx, 1, c.hexOctets(1, 3));
}

void interconnectElementIndexDecoder(const char* const* indexParts, int nidx, std::string suffix,
                                     std::string& attributes) {
    attributes.clear();
    const Components c(suffix);
    appendPart(attributes, indexParts, nidx, 0, c.decimal(0));
    appendPart(attributes, indexParts, nidx, 1, c.hexOctets(1, 8));
}

// The index is the 16-octet connectivity-unit identifier, whose first eight
// octets carry the unit's WWN; the index part names are not used.
void rawIndexDecoder(const char* const*, int, std::string suffix, std::string& attributes) {
    const Components c(suffix);
    char wwn[24];
    std::snprintf(wwn, sizeof wwn, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", static_cast<unsigned>(c[0]) & 0xFFu,
                  static_cast<unsigned>(c[1]) & 0xFFu, static_cast<unsigned>(c[2]) & 0xFFu,
                  static_cast<unsigned>(c[3]) & 0xFFu, static_cast<unsigned>(c[4]) & 0xFFu,
                  static_cast<unsigned>(c[5]) & 0xFFu, static_cast<unsigned>(c[6]) & 0xFFu,
                  static_cast<unsigned>(c[7]) & 0xFFu);
    attributes = "rawIndex=\"";
    attributes += suffix;
    attributes += "\" wwnIndex=\"";
    attributes += wwn;
    attributes += "\" ";
}
