/*
 * Chooses the SNMP security of a session from environment variables and an INI-style credentials
 * file. chooseSessionSecurity looks at PELMORA_SNMP_VERSION first. When version 3 is forced and a
 * user is set, it builds a profile from the environment alone; otherwise it reads the file and
 * picks SNMPv3 with the first profile whose agent patterns match. Secret files go through
 * readPrivateFile, which refuses non-regular files and files that group or others can read.
 * Parsing stops at the first bad line, and each profile is then checked whole with
 * usmProfileProblem.
 */
#include "hostlib/snmp/snmp_credentials.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// A credentials file is a few lines per profile; anything far larger is not one.
constexpr size_t kMaxFileSize = 1 << 20;

// Only space, tab, CR and LF count as blanks. An all-blank text becomes empty, and once first is
// found find_last_not_of cannot fail.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A value in double quotes keeps its leading and trailing blanks.
std::string unquoted(const std::string& value) {
    // One pair of quotes is removed, and only when both ends are quotes; a lone quote and any
    // inner quotes are kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

std::vector<std::string> splitPatterns(const std::string& text) {
    std::vector<std::string> patterns;
    std::string current;
    // The appended space flushes the last pattern. Spaces, tabs and commas all separate, and runs
    // of them give no empty patterns, so "a, b" gives a and b.
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty()) patterns.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return patterns;
}

// Appends to text rather than replacing it; an interrupted read is retried, and the loop ends at
// end of file.
bool readWhole(int fd, std::string& text) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(buffer, static_cast<size_t>(got));
        // Checked after each append, so an oversized file is refused as soon as it passes 1 MiB,
        // without being read to its end.
        if (text.size() > kMaxFileSize) return false;
    }
}

// One "key = value" line of a profile. The message never holds the value of
// a pass phrase or key.
bool applySetting(UsmProfile& profile, const std::string& key, const std::string& value, std::string& error) {
    // A later line of the same profile overwrites an earlier one; agents replaces the whole
    // pattern list.
    if (key == "agents") {
        profile.agents = splitPatterns(value);
    } else if (key == "user") {
        profile.user = value;
    } else if (key == "security_level") {
        if (!parseSecurityLevel(value, profile.level))
            error = "unknown security_level '" + value + "' (noAuthNoPriv, authNoPriv, authPriv)";
    } else if (key == "auth_protocol") {
        if (!parseAuthProtocol(value, profile.auth))
            error = "unknown auth_protocol '" + value + "' (" + authProtocolNames() + ")";
    } else if (key == "priv_protocol") {
        if (!parsePrivProtocol(value, profile.priv))
            error = "unknown priv_protocol '" + value + "' (" + privProtocolNames() + ")";
    } else if (key == "auth_passphrase") {
        profile.authPassphrase = value;
    } else if (key == "priv_passphrase") {
        profile.privPassphrase = value;
    } else if (key == "auth_key") {
        if (!parseHexKey(value, profile.authLocalKey)) error = "auth_key is not a hexadecimal key";
    } else if (key == "priv_key") {
        if (!parseHexKey(value, profile.privLocalKey)) error = "priv_key is not a hexadecimal key";
    } else if (key == "context") {
        profile.context = value;
    } else {
        error = "unknown setting '" + key + "'";
    }
    // Success is judged by error staying empty, so the caller must pass in an empty string.
    return error.empty();
}

// Lines are split on LF only, and trimming then drops a CR, so CRLF files read the same. Line
// numbers start at 1 and count blank and comment lines.
bool parseCredentials(const std::string& text, const std::string& path, std::vector<UsmProfile>& profiles,
                      std::string& error) {
    profiles.clear();
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // This moves past the LF; for a last line without one, start goes past the size and ends
        // the loop.
        start = end + 1;
        ++lineNumber;
        const std::string where = "credentials file " + path + " line " + std::to_string(lineNumber) + ": ";
        // Only a # or ; at the start of the trimmed line makes a comment; a # later on the line is
        // part of the value.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // "[", "[abc" (no closing bracket) and "[ ]" all leave name empty and are refused.
            const std::string name = line.back() == ']' ? trimmed(line.substr(1, line.size() - 2)) : "";
            if (name.empty()) {
                error = where + "a profile starts with [NAME]";
                return false;
            }
            // Names are compared exactly, so names that differ only in case are distinct profiles.
            for (const UsmProfile& other : profiles) {
                if (other.name == name) {
                    error = where + "profile '" + name + "' appears twice";
                    return false;
                }
            }
            profiles.emplace_back();
            profiles.back().name = name;
            continue;
        }
        // The first = splits the line, so a value may itself contain =.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = where + "expected KEY = VALUE";
            return false;
        }
        // This test follows the = test, so a line with no = before any header reports "expected
        // KEY = VALUE" instead.
        if (profiles.empty()) {
            error = where + "setting outside a profile (start one with [NAME])";
            return false;
        }
        std::string problem;
        const std::string key = trimmed(line.substr(0, equals));
        if (!applySetting(profiles.back(), key, unquoted(trimmed(line.substr(equals + 1))), problem)) {
            error = where + problem;
            return false;
        }
    }
    // The whole-profile checks run only once every line has parsed. They report the first failing
    // profile in file order, with no line number.
    for (const UsmProfile& profile : profiles) {
        const std::string problem = usmProfileProblem(profile);
        if (!problem.empty()) {
            error = "credentials file " + path + ": " + problem;
            return false;
        }
    }
    return true;
}

// An empty variable counts as unset, the same as a missing one.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Reads a file that holds secrets: refused when it is not a regular file or
// when group or others may read it. found is false for a missing file.
bool readPrivateFile(const std::string& what, const std::string& path, std::string& text, bool& found,
                     std::string& error) {
    found = false;
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the S_ISREG test then refuses
    // such a file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is not an error here: the result is true with found false, and the caller
        // decides.
        if (errno == ENOENT) return true;
        error = "cannot read the " + what + " " + path + ": " + std::strerror(errno);
        return false;
    }
    found = true;
    struct stat status {};
    bool ok = false;
    if (fstat(fd, &status) != 0) {
        error = "cannot read the " + what + " " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error = "the " + what + " " + path + " is not a regular file";
    } else if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        char mode[8];
        // Printed as four octal digits, including the setuid, setgid and sticky bits.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        error = "the " + what + " " + path + " is refused: others can read it (mode " + mode +
                "); it holds pass phrases, make it private with chmod 600";
    } else if (!readWhole(fd, text)) {
        error = "cannot read the " + what + " " + path + " (larger than 1 MiB, or a read error)";
    } else {
        ok = true;
    }
    // Reached on every path after a successful open, so the descriptor is always closed.
    close(fd);
    return ok;
}

}  // namespace

// Uses the first non-empty one of the explicit variable, the XDG config directory, then HOME's
// .config. The result is empty when none is set, which readCredentialsFile treats as no file.
std::string credentialsFilePath() {
    if (const char* path = environment("PELMORA_SNMP_CREDENTIALS")) return path;
    if (const char* config = environment("XDG_CONFIG_HOME")) return std::string(config) + "/pelmora/snmp-credentials";
    if (const char* home = environment("HOME")) return std::string(home) + "/.config/pelmora/snmp-credentials";
    return "";
}

bool readCredentialsFile(const std::string& path, std::vector<UsmProfile>& profiles, bool& found,
                         std::string& error) {
    profiles.clear();
    found = false;
    if (path.empty()) return true;
    std::string text;
    if (!readPrivateFile("credentials file", path, text, found, error)) return false;
    // A missing file succeeds with no profiles; only a file that was found is parsed.
    return !found || parseCredentials(text, path, profiles, error);
}

bool readPassphraseFile(const std::string& path, std::string& passphrase, std::string& error) {
    std::string text;
    bool found = false;
    if (!readPrivateFile("pass phrase file", path, text, found, error)) return false;
    if (!found) {
        error = "cannot read the pass phrase file " + path + ": " + std::strerror(ENOENT);
        return false;
    }
    // Only the first line counts, without its LF and one trailing CR; the rest of the file is
    // ignored. A file with no LF is taken whole.
    passphrase = text.substr(0, text.find('\n'));
    if (!passphrase.empty() && passphrase.back() == '\r') passphrase.pop_back();
    if (passphrase.size() < kMinPassphraseLength) {
        error = "the pass phrase in " + path + " is shorter than 8 characters";
        return false;
    }
    return true;
}

bool environmentProfile(UsmProfile& profile, std::string& error) {
    profile = UsmProfile{};
    profile.name = "environment";
    if (const char* user = environment("PELMORA_SNMP_USER")) profile.user = user;
    if (const char* auth = environment("PELMORA_SNMP_AUTH_PASSPHRASE")) profile.authPassphrase = auth;
    if (const char* priv = environment("PELMORA_SNMP_PRIV_PASSPHRASE")) profile.privPassphrase = priv;
    if (const char* context = environment("PELMORA_SNMP_CONTEXT")) profile.context = context;
    // The default level follows which pass phrases are set; a priv pass phrase alone still gives
    // AuthPriv. PELMORA_SNMP_SECURITY_LEVEL overrides this default, and usmProfileProblem then
    // judges the combination.
    profile.level = !profile.privPassphrase.empty()   ? SecurityLevel::AuthPriv
                    : !profile.authPassphrase.empty() ? SecurityLevel::AuthNoPriv
                                                      : SecurityLevel::NoAuthNoPriv;
    if (const char* level = environment("PELMORA_SNMP_SECURITY_LEVEL")) {
        if (!parseSecurityLevel(level, profile.level)) {
            error = std::string("PELMORA_SNMP_SECURITY_LEVEL: unknown security level '") + level +
                    "' (noAuthNoPriv, authNoPriv, authPriv)";
            return false;
        }
    }
    if (const char* auth = environment("PELMORA_SNMP_AUTH_PROTOCOL")) {
        if (!parseAuthProtocol(auth, profile.auth)) {
            error = std::string("PELMORA_SNMP_AUTH_PROTOCOL: unknown authentication protocol '") + auth + "' (" +
                    authProtocolNames() + ")";
            return false;
        }
    }
    if (const char* priv = environment("PELMORA_SNMP_PRIV_PROTOCOL")) {
        if (!parsePrivProtocol(priv, profile.priv)) {
            error = std::string("PELMORA_SNMP_PRIV_PROTOCOL: unknown privacy protocol '") + priv + "' (" +
                    privProtocolNames() + ")";
            return false;
        }
    }
    // error gets the problem text, or an empty text when the profile is acceptable.
    error = usmProfileProblem(profile);
    return error.empty();
}

// Strips one transport prefix, case-insensitively. A bracketed host gives the text between the
// brackets, or the whole rest when ] is missing. Exactly one colon splits off a port, so
// "udp:router:161" gives "router". Text with two or more colons and no brackets, such as a bare
// IPv6 address, stays whole.
std::string agentHost(const std::string& agent) {
    std::string rest = agent;
    static const char* const domains[] = {"udp:", "udp6:", "udpv6:", "udpipv6:", "tcp:", "tcp6:", "tcpv6:", "tcpipv6:"};
    for (const char* domain : domains) {
        const size_t length = std::strlen(domain);
        // The prefix is stripped only when more text follows it, so "udp:" alone is kept as it is.
        if (rest.size() > length && strncasecmp(rest.c_str(), domain, length) == 0) {
            rest.erase(0, length);
            break;
        }
    }
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        return close == std::string::npos ? rest : rest.substr(1, close - 1);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos) return rest.substr(0, colon);
    return rest;
}

bool agentMatches(const std::string& pattern, const std::string& agent) {
    // A pattern may match either the full agent text or only its host, so "router*" matches
    // "udp:router1:161". With flags 0, * also matches dots and slashes.
    return fnmatch(pattern.c_str(), agent.c_str(), 0) == 0 || fnmatch(pattern.c_str(), agentHost(agent).c_str(), 0) == 0;
}

bool chooseSessionSecurity(const std::string& agent, int& version, UsmProfile& profile, std::string& error) {
    // Only the exact texts 1, 2, 2c and 3 are recognised; any other value acts as unset, so the
    // file is read and version 3 is not forced.
    const char* forced = environment("PELMORA_SNMP_VERSION");
    const bool forcedV3 = forced != nullptr && std::strcmp(forced, "3") == 0;
    // For 1, 2 or 2c it returns true at once, leaving version and profile untouched.
    if (forced != nullptr && !forcedV3 &&
        (std::strcmp(forced, "1") == 0 || std::strcmp(forced, "2c") == 0 || std::strcmp(forced, "2") == 0))
        return true;  // SNMPv1/v2c for every session, version already applied
    // The environment profile is used only when version 3 is forced and PELMORA_SNMP_USER is set;
    // the credentials file is then not read.
    if (forcedV3 && environment("PELMORA_SNMP_USER") != nullptr) {
        if (!environmentProfile(profile, error)) return false;
        version = 3;
        return true;
    }
    const std::string path = credentialsFilePath();
    std::vector<UsmProfile> profiles;
    bool found = false;
    if (!readCredentialsFile(path, profiles, found, error)) return false;
    // Profiles are tried in file order and patterns in list order. The first match wins, so an
    // earlier broad pattern hides later profiles.
    for (const UsmProfile& candidate : profiles) {
        for (const std::string& pattern : candidate.agents) {
            if (agentMatches(pattern, agent)) {
                profile = candidate;
                version = 3;
                return true;
            }
        }
    }
    // When version 3 is forced, finding no match is an error that names the path searched; an
    // empty path means none of the three path variables was set.
    if (forcedV3) {
        error = "PELMORA_SNMP_VERSION=3 but no SNMPv3 settings for agent " + agent +
                ": set PELMORA_SNMP_USER, or name the agent in a profile of the credentials file " +
                (path.empty() ? std::string("(no path: HOME is not set)") : path);
        return false;
    }
    // With no match and version 3 not forced, the result is true with version and profile
    // unchanged, so the caller's values stand.
    return true;
}
