// The SNMPv3 user-based security settings of a session, a "profile": user
// (security name), security level, authentication and privacy protocols with
// their pass phrases or localised keys, and the context. Profiles come from
// the credentials file or the environment (snmp_credentials.h) and reach the
// transport inside TransportSettings.
//
// Protocol names are read without regard to case, with or without the dash:
// MD5, SHA-1 (SHA), SHA-224, SHA-256, SHA-384, SHA-512; DES, AES-128 (AES),
// AES-192, AES-256 (the standard key extension) and AES-192-C, AES-256-C
// (the key extension of Cisco devices). Whether this net-snmp build has a
// protocol is the transport's question (usmProtocolAvailable).
//
// Pass phrases and keys never go into a message: every text built here names
// the profile and the setting, never its value.
#pragma once

#include <string>
#include <vector>

enum class SecurityLevel { NoAuthNoPriv, AuthNoPriv, AuthPriv };
enum class AuthProtocol { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };
enum class PrivProtocol { Des, Aes128, Aes192, Aes256, Aes192Cisco, Aes256Cisco };

struct UsmProfile {
    std::string name;  // profile name; "environment" for the one made of PELMORA_SNMP_* variables
    std::vector<std::string> agents;  // credentials file: the agent patterns the profile serves
    std::string user;
    SecurityLevel level = SecurityLevel::AuthPriv;
    AuthProtocol auth = AuthProtocol::Sha1;
    std::string authPassphrase;
    std::vector<unsigned char> authLocalKey;  // a key localised to the agent's engine, instead of a pass phrase
    PrivProtocol priv = PrivProtocol::Aes128;
    std::string privPassphrase;
    std::vector<unsigned char> privLocalKey;
    std::string context;
};

bool parseSecurityLevel(const std::string& text, SecurityLevel& level);
bool parseAuthProtocol(const std::string& text, AuthProtocol& protocol);
bool parsePrivProtocol(const std::string& text, PrivProtocol& protocol);
const char* securityLevelName(SecurityLevel level);
const char* authProtocolName(AuthProtocol protocol);
const char* privProtocolName(PrivProtocol protocol);
// "MD5, SHA-1, ..." for messages about an unknown name.
std::string authProtocolNames();
std::string privProtocolNames();

// Parses "0x00ff..." or "00ff..." (colons allowed between bytes); false on anything else.
bool parseHexKey(const std::string& text, std::vector<unsigned char>& key);

// Shortest pass phrase SNMPv3 accepts (RFC 3414 keys are made from at least 8 characters).
constexpr size_t kMinPassphraseLength = 8;

// "" when the profile is complete for its level, otherwise what is missing or
// wrong ("profile 'fabric-a': authPriv needs priv_passphrase or priv_key").
std::string usmProfileProblem(const UsmProfile& profile);
