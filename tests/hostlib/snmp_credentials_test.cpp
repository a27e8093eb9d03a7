// The SNMPv3 settings before any traffic: the credentials file (format,
// refusal of a file others can read, errors that never show a pass phrase),
// agent patterns, the PELMORA_SNMP_* variables, and which version and
// profile a session to an agent gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "hostlib/snmp/snmp_credentials.h"
#include "hostlib/snmp/usm_profile.h"
#include "hostlib_test_util.h"

namespace {

// Many tests search error messages for this phrase to show it is never echoed. It is longer than 8
// characters, so the length checks accept it.
const char* const kSecret = "Sup3r-secret phrase";

// A credentials file in a private directory, mode 0600 unless told otherwise.
class CredentialsFile {
public:
    // _dir is declared before _path, so it already exists when the initializer builds the path.
    // chmod runs after the temporary stream has closed the file and sets the exact mode whatever
    // the umask left.
    explicit CredentialsFile(const std::string& text, mode_t mode = 0600) : _path(_dir.path() + "/credentials") {
        std::ofstream(_path) << text;
        chmod(_path.c_str(), mode);
    }
    const std::string& path() const { return _path; }

private:
    TempDir _dir;
    std::string _path;
};

// Covers a comment line, an agents list separated by commas or by spaces, indentation, a quoted
// value, escaped brackets and a hex auth_key in place of a pass phrase.
const std::string kTwoProfiles =
    "# two fabrics\n"
    "[fabric-a]\n"
    "agents = 10.1.*, 127.0.0.1:16100\n"
    "user = monitor\n"
    "security_level = authPriv\n"
    "auth_protocol = sha-256\n"
    "auth_passphrase = " + std::string(kSecret) + "\n"
    "priv_protocol = AES256\n"
    "priv_passphrase = \"  padded privacy phrase \"\n"
    "context = vsan-1\n"
    "\n"
    "[fabric-b]\n"
    "  agents = udp6:\\[::1\\]:*   mds-?.example.net\n"
    "user = reader\n"
    "security_level = authNoPriv\n"
    "auth_protocol = MD5\n"
    "auth_key = 0x9bdb5bb7916d84f25a32ef777b5f1046\n";

TEST(CredentialsFileTest, ReadsProfilesWithTheirSettings) {
    CredentialsFile file(kTwoProfiles);
    std::vector<UsmProfile> profiles;
    bool found = false;
    std::string error;
    ASSERT_TRUE(readCredentialsFile(file.path(), profiles, found, error)) << error;
    EXPECT_TRUE(found);
    ASSERT_EQ(profiles.size(), 2u);
    const UsmProfile& a = profiles[0];
    EXPECT_EQ(a.name, "fabric-a");
    EXPECT_EQ(a.agents, (std::vector<std::string>{"10.1.*", "127.0.0.1:16100"}));
    EXPECT_EQ(a.user, "monitor");
    EXPECT_EQ(a.level, SecurityLevel::AuthPriv);
    EXPECT_EQ(a.auth, AuthProtocol::Sha256);
    EXPECT_EQ(a.authPassphrase, kSecret);
    EXPECT_EQ(a.priv, PrivProtocol::Aes256);
    // The quotes are removed, but the spaces inside them are kept.
    EXPECT_EQ(a.privPassphrase, "  padded privacy phrase ");
    EXPECT_EQ(a.context, "vsan-1");
    const UsmProfile& b = profiles[1];
    // The backslashes stay in the stored pattern; agentMatches treats them as escapes later.
    EXPECT_EQ(b.agents, (std::vector<std::string>{"udp6:\\[::1\\]:*", "mds-?.example.net"}));
    EXPECT_EQ(b.level, SecurityLevel::AuthNoPriv);
    EXPECT_EQ(b.auth, AuthProtocol::Md5);
    // The 32 hex digits after 0x give 16 key bytes, the first of which is 0x01.
    EXPECT_EQ(b.authLocalKey.size(), 16u);
    EXPECT_EQ(b.authLocalKey.front(), 0x01);
    EXPECT_EQ(b.context, "");
}

// A missing file returns true with found cleared. found starts out true so the test shows the call
// resets it.
TEST(CredentialsFileTest, MissingFileIsNoError) {
    TempDir dir;
    std::vector<UsmProfile> profiles;
    bool found = true;
    std::string error;
    EXPECT_TRUE(readCredentialsFile(dir.path() + "/none", profiles, found, error));
    EXPECT_FALSE(found);
    EXPECT_TRUE(profiles.empty());
}

TEST(CredentialsFileTest, FileOthersCanReadIsRefused) {
    // Each of these modes gives read access to group or others, and each is refused. The message
    // names the command to fix it and never quotes the contents.
    for (mode_t mode : {0644, 0640, 0604}) {
        CredentialsFile file(kTwoProfiles, mode);
        std::vector<UsmProfile> profiles;
        bool found = false;
        std::string error;
        EXPECT_FALSE(readCredentialsFile(file.path(), profiles, found, error)) << std::oct << mode;
        EXPECT_NE(error.find("others can read it"), std::string::npos) << error;
        EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
        EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
        EXPECT_TRUE(profiles.empty());
    }
    TempDir dir;
    std::vector<UsmProfile> profiles;
    bool found = false;
    std::string error;
    // A directory is refused with a message of its own.
    EXPECT_FALSE(readCredentialsFile(dir.path(), profiles, found, error)) << "a directory";
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// Each broken file is refused with the line and the reason, and the message
// never repeats a pass phrase or key.
TEST(CredentialsFileTest, BrokenFilesAreRefusedWithLineAndReason) {
    const std::string user = "[p]\nuser = u\n";
    // A profile with a user and only an auth pass phrase is held to authPriv, which shows that
    // authPriv is the level when none is given.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"user = u\n", "line 1: setting outside a profile"},
        {"[]\n", "line 1: a profile starts with [NAME]"},
        {"[p]\n[p]\n", "line 2: profile 'p' appears twice"},
        {user + "colour = blue\n", "line 3: unknown setting 'colour'"},
        {user + "just words\n", "line 3: expected KEY = VALUE"},
        {user + "security_level = paranoid\n", "unknown security_level 'paranoid'"},
        {user + "auth_protocol = SHA-3\n", "unknown auth_protocol 'SHA-3' (MD5, SHA-1, SHA-224"},
        {user + "priv_protocol = 3DES\n", "unknown priv_protocol '3DES' (DES, AES-128"},
        {user + "auth_key = " + kSecret + "\n", "auth_key is not a hexadecimal key"},
        {user + "auth_passphrase = short\n", "authentication pass phrase is shorter than 8 characters"},
        {user + "auth_passphrase = " + kSecret + "\n", "authPriv needs a privacy pass phrase or key"},
        {"[p]\nsecurity_level = noAuthNoPriv\n", "profile 'p': no user"},
        {user + "security_level = authNoPriv\n", "authNoPriv needs an authentication pass phrase or key"},
    };
    // Each text gets its own file. The error must give the reason and the file path, and must
    // never contain kSecret.
    for (const auto& c : cases) {
        CredentialsFile file(c.text);
        std::vector<UsmProfile> profiles;
        bool found = false;
        std::string error;
        EXPECT_FALSE(readCredentialsFile(file.path(), profiles, found, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n-> " << error;
        EXPECT_NE(error.find(file.path()), std::string::npos) << error;
        EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
    }
}

// Takes the first line and drops its \n or \r\n. Mode 0400 is accepted, and fewer than 8
// characters is refused, the empty file included.
TEST(PassphraseFileTest, FirstLineOfAPrivateFile) {
    const struct {
        std::string text;
        mode_t mode;
        bool reads;
        std::string expected;  // the pass phrase, or a piece of the message
    } cases[] = {
        {std::string(kSecret) + "\n", 0600, true, kSecret},
        {std::string(kSecret) + "\r\nsecond line\n", 0400, true, kSecret},
        {kSecret, 0600, true, kSecret},
        {std::string(kSecret) + "\n", 0644, false, "is refused: others can read it"},
        {"short\n", 0600, false, "is shorter than 8 characters"},
        {"", 0600, false, "is shorter than 8 characters"},
    };
    for (const auto& c : cases) {
        CredentialsFile file(c.text, c.mode);
        std::string passphrase, error;
        EXPECT_EQ(readPassphraseFile(file.path(), passphrase, error), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(passphrase, c.expected);
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
            EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
        }
    }
    std::string passphrase, error;
    // A file that cannot be read is named in the message.
    EXPECT_FALSE(readPassphraseFile("/nonexistent/pass", passphrase, error));
    EXPECT_NE(error.find("cannot read the pass phrase file /nonexistent/pass"), std::string::npos) << error;
}

TEST(AgentPatternTest, MatchesTheAgentTextOrItsHost) {
    const struct {
        const char* pattern;
        const char* agent;
        bool matches;
    } cases[] = {
        {"10.1.*", "10.1.2.3", true},
        {"10.1.*", "10.1.2.3:161", true},
        {"10.1.*", "udp:10.1.2.3:1161", true},
        {"10.1.*", "10.10.2.3", false},
        {"127.0.0.1:16100", "127.0.0.1:16100", true},
        {"127.0.0.1:16100", "127.0.0.1:16101", false},
        {"127.0.0.1:16100", "127.0.0.1", false},
        {"::1", "udp6:[::1]:1161", true},
        {"udp6:\\[::1\\]:*", "udp6:[::1]:1161", true},  // brackets are a character class unless escaped
        {"10.1.2.[1-3]", "10.1.2.2", true},
        {"mds-?.example.net", "mds-7.example.net:161", true},
        {"mds-?.example.net", "mds-17.example.net", false},
        {"*", "anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agentMatches(c.pattern, c.agent), c.matches) << c.pattern << " ~ " << c.agent;
    // agentHost removes a transport prefix, a port and IPv6 brackets. A bare IPv6 address is kept
    // whole, so its last group is not taken for a port.
    EXPECT_EQ(agentHost("udp:10.1.2.3:161"), "10.1.2.3");
    EXPECT_EQ(agentHost("udp6:[fe80::1]:161"), "fe80::1");
    EXPECT_EQ(agentHost("fe80::1"), "fe80::1");
    EXPECT_EQ(agentHost("switch"), "switch");
}

// Names are matched regardless of case and dashes. Bare "SHA" reads as SHA-1 and bare "AES" as
// AES-128, and a trailing C picks the Cisco variants.
TEST(ProtocolNamesTest, ReadWithoutRegardToCaseOrDash) {
    const struct {
        const char* text;
        AuthProtocol protocol;
    } auths[] = {{"md5", AuthProtocol::Md5},       {"SHA", AuthProtocol::Sha1},     {"sha-1", AuthProtocol::Sha1},
                 {"SHA224", AuthProtocol::Sha224}, {"Sha-256", AuthProtocol::Sha256}, {"SHA384", AuthProtocol::Sha384},
                 {"sha512", AuthProtocol::Sha512}};
    for (const auto& c : auths) {
        AuthProtocol protocol = AuthProtocol::Md5;
        EXPECT_TRUE(parseAuthProtocol(c.text, protocol)) << c.text;
        EXPECT_EQ(protocol, c.protocol) << c.text;
    }
    const struct {
        const char* text;
        PrivProtocol protocol;
    } privs[] = {{"des", PrivProtocol::Des},          {"AES", PrivProtocol::Aes128},
                 {"aes128", PrivProtocol::Aes128},    {"AES-192", PrivProtocol::Aes192},
                 {"aes256", PrivProtocol::Aes256},    {"AES-192-C", PrivProtocol::Aes192Cisco},
                 {"aes256c", PrivProtocol::Aes256Cisco}};
    for (const auto& c : privs) {
        PrivProtocol protocol = PrivProtocol::Des;
        EXPECT_TRUE(parsePrivProtocol(c.text, protocol)) << c.text;
        EXPECT_EQ(protocol, c.protocol) << c.text;
    }
    AuthProtocol auth{};
    PrivProtocol priv{};
    SecurityLevel level{};
    EXPECT_FALSE(parseAuthProtocol("SHA-3", auth));
    // An empty protocol name is refused.
    EXPECT_FALSE(parsePrivProtocol("", priv));
    EXPECT_TRUE(parseSecurityLevel("AUTHPRIV", level));
    EXPECT_EQ(level, SecurityLevel::AuthPriv);
    EXPECT_TRUE(parseSecurityLevel("authNoPriv", level));
    EXPECT_EQ(level, SecurityLevel::AuthNoPriv);
    EXPECT_FALSE(parseSecurityLevel("high", level));
}

// The PELMORA_SNMP_* variables of this process, all unset unless a case sets them.
struct SnmpEnvironment {
    // Each member unsets its variable while the struct lives, so every case starts with none of
    // them set.
    ScopedEnv version{"PELMORA_SNMP_VERSION", nullptr};
    ScopedEnv user{"PELMORA_SNMP_USER", nullptr};
    ScopedEnv level{"PELMORA_SNMP_SECURITY_LEVEL", nullptr};
    ScopedEnv authProtocol{"PELMORA_SNMP_AUTH_PROTOCOL", nullptr};
    ScopedEnv authPassphrase{"PELMORA_SNMP_AUTH_PASSPHRASE", nullptr};
    ScopedEnv privProtocol{"PELMORA_SNMP_PRIV_PROTOCOL", nullptr};
    ScopedEnv privPassphrase{"PELMORA_SNMP_PRIV_PASSPHRASE", nullptr};
    ScopedEnv context{"PELMORA_SNMP_CONTEXT", nullptr};
    ScopedEnv credentials{"PELMORA_SNMP_CREDENTIALS", nullptr};
};

// Each call rebuilds the profile from the variables. A user alone gives noAuthNoPriv, an auth pass
// phrase raises it to authNoPriv with SHA-1 by default, and a privacy pass phrase raises it to
// authPriv.
TEST(EnvironmentProfileTest, LevelFollowsThePassPhrasesUnlessGiven) {
    SnmpEnvironment environment;
    setenv("PELMORA_SNMP_USER", "ops", 1);
    UsmProfile profile;
    std::string error;
    ASSERT_TRUE(environmentProfile(profile, error)) << error;
    EXPECT_EQ(profile.level, SecurityLevel::NoAuthNoPriv);
    setenv("PELMORA_SNMP_AUTH_PASSPHRASE", kSecret, 1);
    ASSERT_TRUE(environmentProfile(profile, error)) << error;
    EXPECT_EQ(profile.level, SecurityLevel::AuthNoPriv);
    EXPECT_EQ(profile.auth, AuthProtocol::Sha1);
    setenv("PELMORA_SNMP_PRIV_PASSPHRASE", kSecret, 1);
    setenv("PELMORA_SNMP_AUTH_PROTOCOL", "SHA-512", 1);
    setenv("PELMORA_SNMP_PRIV_PROTOCOL", "DES", 1);
    setenv("PELMORA_SNMP_CONTEXT", "vsan-2", 1);
    ASSERT_TRUE(environmentProfile(profile, error)) << error;
    EXPECT_EQ(profile.level, SecurityLevel::AuthPriv);
    EXPECT_EQ(profile.auth, AuthProtocol::Sha512);
    EXPECT_EQ(profile.priv, PrivProtocol::Des);
    EXPECT_EQ(profile.context, "vsan-2");
    // An explicit level wins over what the pass phrases imply.
    setenv("PELMORA_SNMP_SECURITY_LEVEL", "authNoPriv", 1);
    ASSERT_TRUE(environmentProfile(profile, error)) << error;
    EXPECT_EQ(profile.level, SecurityLevel::AuthNoPriv);
}

TEST(EnvironmentProfileTest, WrongValuesAreNamedWithoutThePassPhrase) {
    const struct {
        const char* variable;
        const char* value;
        const char* expected;
    } cases[] = {
        {"PELMORA_SNMP_SECURITY_LEVEL", "max", "PELMORA_SNMP_SECURITY_LEVEL: unknown security level 'max'"},
        {"PELMORA_SNMP_AUTH_PROTOCOL", "SHA-3", "PELMORA_SNMP_AUTH_PROTOCOL: unknown authentication protocol"},
        {"PELMORA_SNMP_PRIV_PROTOCOL", "ROT13", "PELMORA_SNMP_PRIV_PROTOCOL: unknown privacy protocol"},
        {"PELMORA_SNMP_PRIV_PASSPHRASE", "short", "the privacy pass phrase is shorter than 8 characters"},
    };
    // Each case starts valid, with a user and both pass phrases, and spoils one variable, so the
    // error can only come from that variable.
    for (const auto& c : cases) {
        SnmpEnvironment environment;
        setenv("PELMORA_SNMP_USER", "ops", 1);
        setenv("PELMORA_SNMP_AUTH_PASSPHRASE", kSecret, 1);
        setenv("PELMORA_SNMP_PRIV_PASSPHRASE", kSecret, 1);
        setenv(c.variable, c.value, 1);
        UsmProfile profile;
        std::string error;
        EXPECT_FALSE(environmentProfile(profile, error)) << c.variable;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
    }
}

// Which version and profile a session gets, for each way of setting it up.
TEST(SessionSecurityTest, VersionAndProfilePerAgent) {
    CredentialsFile file(kTwoProfiles);
    // With no file the version stays 2. A profile whose pattern matches the agent raises it to 3,
    // while an unmatched agent stays at 2. An explicit "2c" or "1" leaves the file unused, and "3"
    // with no match refuses the session. A user in the environment gives the "environment" profile
    // even when a file profile matches.
    const struct {
        const char* version;      // PELMORA_SNMP_VERSION or null
        const char* user;         // PELMORA_SNMP_USER or null
        bool credentials;         // PELMORA_SNMP_CREDENTIALS names the file
        const char* agent;
        bool opens;
        int expectedVersion;
        const char* expectedProfile;
    } cases[] = {
        {nullptr, nullptr, false, "10.1.2.3", true, 2, ""},
        {nullptr, nullptr, true, "10.1.2.3", true, 3, "fabric-a"},
        {nullptr, nullptr, true, "udp6:[::1]:1161", true, 3, "fabric-b"},
        {nullptr, nullptr, true, "10.9.9.9", true, 2, ""},
        {"2c", nullptr, true, "10.1.2.3", true, 2, ""},
        {"1", nullptr, true, "10.1.2.3", true, 1, ""},
        {"3", nullptr, true, "10.1.2.3", true, 3, "fabric-a"},
        {"3", nullptr, true, "10.9.9.9", false, 0, ""},
        {"3", "ops", true, "10.1.2.3", true, 3, "environment"},
        {"3", "ops", false, "10.9.9.9", true, 3, "environment"},
    };
    for (const auto& c : cases) {
        SnmpEnvironment environment;
        TempDir home;
        // XDG_CONFIG_HOME points at an empty directory, so nothing is read from the default
        // location.
        ScopedEnv noDefaultFile("XDG_CONFIG_HOME", home.path().c_str());
        if (c.version) setenv("PELMORA_SNMP_VERSION", c.version, 1);
        if (c.user) setenv("PELMORA_SNMP_USER", c.user, 1);
        if (c.credentials) setenv("PELMORA_SNMP_CREDENTIALS", file.path().c_str(), 1);
        // The version passed in is 1 only when PELMORA_SNMP_VERSION is "1", and 2 otherwise.
        // chooseSessionSecurity writes the final value back into it.
        int version = c.version && std::string(c.version) == "1" ? 1 : 2;
        UsmProfile profile;
        std::string error;
        const std::string label = std::string(c.version ? c.version : "-") + " " + (c.user ? c.user : "-") + " " +
                                  (c.credentials ? "file" : "-") + " " + c.agent;
        // ASSERT stops the test on a wrong result, since the checks below read the outputs.
        ASSERT_EQ(chooseSessionSecurity(c.agent, version, profile, error), c.opens) << label << ": " << error;
        if (!c.opens) {
            EXPECT_NE(error.find("no SNMPv3 settings for agent 10.9.9.9"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(version, c.expectedVersion) << label;
        // Profile names are compared only when version 3 was chosen.
        if (c.expectedVersion == 3) {
            EXPECT_EQ(profile.name, c.expectedProfile) << label;
        }
    }
}

// A refused credentials file keeps the session from opening even for an agent that no profile
// names.
TEST(SessionSecurityTest, RefusedFileOpensNoSession) {
    SnmpEnvironment environment;
    CredentialsFile file(kTwoProfiles, 0644);
    setenv("PELMORA_SNMP_CREDENTIALS", file.path().c_str(), 1);
    int version = 2;
    UsmProfile profile;
    std::string error;
    EXPECT_FALSE(chooseSessionSecurity("10.9.9.9", version, profile, error));
    EXPECT_NE(error.find("is refused: others can read it"), std::string::npos) << error;
}

// The default is XDG_CONFIG_HOME/pelmora/snmp-credentials, or
// HOME/.config/pelmora/snmp-credentials when that variable is unset. PELMORA_SNMP_CREDENTIALS
// replaces both.
TEST(SessionSecurityTest, DefaultFileLivesInTheUsersConfigurationFolder) {
    SnmpEnvironment environment;
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(credentialsFilePath(), "/cfg/pelmora/snmp-credentials");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/ops");
        EXPECT_EQ(credentialsFilePath(), "/home/ops/.config/pelmora/snmp-credentials");
        ScopedEnv named("PELMORA_SNMP_CREDENTIALS", "/etc/pelmora/creds");
        EXPECT_EQ(credentialsFilePath(), "/etc/pelmora/creds");
    }
}

}  // namespace
