/*
 * Maps the text names of security levels and USM protocols to their enums and back, parses hex
 * keys, and checks a profile for missing secrets. Each name table pairs a display spelling with an
 * enum value. lookUp compares folded forms, so case and dashes do not matter, while nameOf and
 * allNames read the same tables to build messages. The three parse functions try short aliases
 * around the tables.
 */
#include "hostlib/snmp/usm_profile.h"

#include <cctype>

namespace {

// One table row: the spelling shown to users and its enum value.
template <typename Value>
struct Named {
    const char* name;  // as written in messages
    Value value;
};

const Named<SecurityLevel> kLevels[] = {
    {"noAuthNoPriv", SecurityLevel::NoAuthNoPriv},
    {"authNoPriv", SecurityLevel::AuthNoPriv},
    {"authPriv", SecurityLevel::AuthPriv},
};

const Named<AuthProtocol> kAuthProtocols[] = {
    {"MD5", AuthProtocol::Md5},       {"SHA-1", AuthProtocol::Sha1},     {"SHA-224", AuthProtocol::Sha224},
    {"SHA-256", AuthProtocol::Sha256}, {"SHA-384", AuthProtocol::Sha384}, {"SHA-512", AuthProtocol::Sha512},
};

const Named<PrivProtocol> kPrivProtocols[] = {
    {"DES", PrivProtocol::Des},           {"AES-128", PrivProtocol::Aes128},
    {"AES-192", PrivProtocol::Aes192},     {"AES-256", PrivProtocol::Aes256},
    {"AES-192-C", PrivProtocol::Aes192Cisco}, {"AES-256-C", PrivProtocol::Aes256Cisco},
};

// Upper case without dashes: "sha-256", "SHA256" and "Sha-256" read alike.
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '-') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

template <typename Value, size_t N>
bool lookUp(const Named<Value> (&table)[N], const std::string& text, Value& value) {
    const std::string key = folded(text);
    for (const Named<Value>& entry : table) {
        if (folded(entry.name) == key) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

template <typename Value, size_t N>
const char* nameOf(const Named<Value> (&table)[N], Value value) {
    for (const Named<Value>& entry : table)
        if (entry.value == value) return entry.name;
    return "?";
}

template <typename Value, size_t N>
std::string allNames(const Named<Value> (&table)[N]) {
    std::string names;
    // Joins the names with ", " in table order.
    for (const Named<Value>& entry : table) names += std::string(names.empty() ? "" : ", ") + entry.name;
    return names;
}

// Gives -1 for any character that is not a hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parseSecurityLevel(const std::string& text, SecurityLevel& level) {
    // The short forms are tried only after the table, so the full names take priority. Example:
    // "noAuth" folds to NOAUTH and gives NoAuthNoPriv.
    if (lookUp(kLevels, text, level)) return true;
    // net-snmp's short forms.
    const std::string key = folded(text);
    if (key == "NOAUTH") level = SecurityLevel::NoAuthNoPriv;
    else if (key == "AUTH") level = SecurityLevel::AuthNoPriv;
    else if (key == "PRIV") level = SecurityLevel::AuthPriv;
    else return false;
    return true;
}

bool parseAuthProtocol(const std::string& text, AuthProtocol& protocol) {
    // A bare "SHA" means SHA-1; the table has no row for it.
    if (folded(text) == "SHA") {
        protocol = AuthProtocol::Sha1;
        return true;
    }
    return lookUp(kAuthProtocols, text, protocol);
}

bool parsePrivProtocol(const std::string& text, PrivProtocol& protocol) {
    // A bare "AES" means AES-128; the table has no row for it.
    if (folded(text) == "AES") {
        protocol = PrivProtocol::Aes128;
        return true;
    }
    return lookUp(kPrivProtocols, text, protocol);
}

const char* securityLevelName(SecurityLevel level) { return nameOf(kLevels, level); }
const char* authProtocolName(AuthProtocol protocol) { return nameOf(kAuthProtocols, protocol); }
const char* privProtocolName(PrivProtocol protocol) { return nameOf(kPrivProtocols, protocol); }
std::string authProtocolNames() { return allNames(kAuthProtocols); }
std::string privProtocolNames() { return allNames(kPrivProtocols); }

bool parseHexKey(const std::string& text, std::vector<unsigned char>& key) {
    key.clear();
    // A 0x or 0X prefix is skipped once. Colons may come between byte pairs but not inside one,
    // and a lone trailing digit fails. Example: "0x0a:FF" gives the bytes 0x0a and 0xff, while
    // "0x" or ":" gives no bytes and so returns false.
    size_t i = (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) ? 2 : 0;
    while (i < text.size()) {
        if (text[i] == ':') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return false;
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        key.push_back(static_cast<unsigned char>(high * 16 + low));
        i += 2;
    }
    return !key.empty();
}

// Checks in a fixed order and reports the first problem: the user, then the authentication secret,
// then the privacy secret, stopping once the level needs no more. A localised key lifts the length
// rule for its pass phrase. Example: authNoPriv with a 5-character pass phrase and no key gives
// the "shorter than 8 characters" message.
std::string usmProfileProblem(const UsmProfile& profile) {
    const std::string prefix = "profile '" + profile.name + "': ";
    if (profile.user.empty()) return prefix + "no user";
    if (profile.level == SecurityLevel::NoAuthNoPriv) return "";
    if (profile.authLocalKey.empty() && profile.authPassphrase.empty())
        return prefix + securityLevelName(profile.level) + " needs an authentication pass phrase or key";
    if (profile.authLocalKey.empty() && profile.authPassphrase.size() < kMinPassphraseLength)
        return prefix + "the authentication pass phrase is shorter than 8 characters";
    if (profile.level == SecurityLevel::AuthNoPriv) return "";
    if (profile.privLocalKey.empty() && profile.privPassphrase.empty())
        return prefix + "authPriv needs a privacy pass phrase or key";
    if (profile.privLocalKey.empty() && profile.privPassphrase.size() < kMinPassphraseLength)
        return prefix + "the privacy pass phrase is shorter than 8 characters";
    return "";
}
