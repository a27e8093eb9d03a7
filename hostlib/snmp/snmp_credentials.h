// Where the SNMPv3 settings of a session come from: the credentials file and
// the PELMORA_SNMP_* environment variables.
//
// The credentials file (path from PELMORA_SNMP_CREDENTIALS; default
// $XDG_CONFIG_HOME/pelmora/snmp-credentials, or ~/.config/pelmora/snmp-credentials)
// holds named profiles and the agents each one serves:
//
//   # SAN fabric A
//   [fabric-a]
//   agents = 10.1.*  10.2.0.5  mds-*.example.net
//   user = monitor
//   security_level = authPriv        # noAuthNoPriv, authNoPriv, authPriv
//   auth_protocol = SHA-256          # MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512
//   auth_passphrase = the rest of the line, inner blanks kept
//   priv_protocol = AES-128          # DES, AES-128, AES-192, AES-256, AES-192-C, AES-256-C
//   priv_passphrase = "quotes keep leading or trailing blanks "
//   context = 
//
// auth_key / priv_key give keys already localised to the agent's engine (hex)
// instead of pass phrases. Defaults: authPriv, SHA-1, AES-128, empty context.
//
// Which agents use which profile: a session to an agent uses the first
// profile, in file order, with a pattern (shell wildcards * ? [...]; write
// \[ for a bracket of an IPv6 agent text, or match its host part) that
// matches the agent text as handed over ("10.2.0.5:161", "udp6:[::1]:161")
// or its host part ("10.2.0.5", "::1"). The community text the host hands
// over is not looked at and still goes into the collection file unchanged;
// an agent that no profile names is asked with SNMPv1/v2c and its community,
// as before.
//
// The file is refused, with a message that says why, when it is not a
// regular file, when its group or others may read it, or when a line does
// not parse; no session is opened then. A missing file is no error.
//
// PELMORA_SNMP_VERSION decides first:
//   1, 2c   every session uses that version; the file is not read.
//   3       every session uses SNMPv3. With PELMORA_SNMP_USER set, the profile
//           of every session is made of PELMORA_SNMP_USER, _SECURITY_LEVEL,
//           _AUTH_PROTOCOL, _AUTH_PASSPHRASE, _PRIV_PROTOCOL,
//           _PRIV_PASSPHRASE and _CONTEXT (the level defaults to the
//           strongest the pass phrases allow); without it, from the file
//           (an agent that no profile names cannot be opened).
//   unset   the file decides per agent, as above.
#pragma once

#include <string>
#include <vector>

#include "hostlib/snmp/usm_profile.h"

std::string credentialsFilePath();

// Reads and checks the credentials file at path. found is false (and the
// result true) when there is no such file.
bool readCredentialsFile(const std::string& path, std::vector<UsmProfile>& profiles, bool& found,
                         std::string& error);

// The first line of a pass phrase file (for pelmora's --auth-passphrase-file
// and --priv-passphrase-file), refused like the credentials file when others
// can read it.
bool readPassphraseFile(const std::string& path, std::string& passphrase, std::string& error);

// The profile made of the PELMORA_SNMP_* variables; false with a message when
// a value is wrong or the profile incomplete.
bool environmentProfile(UsmProfile& profile, std::string& error);

// The host part of an agent text: "10.1.2.3" of "udp:10.1.2.3:161", "::1" of "udp6:[::1]:1161".
std::string agentHost(const std::string& agent);
bool agentMatches(const std::string& pattern, const std::string& agent);

// How a session to agent is secured. version comes in as the caller's
// (1 or 2) with PELMORA_SNMP_VERSION applied, and leaves as 1, 2 or 3; with
// 3, profile holds the settings. False with a message when no session may be
// opened.
bool chooseSessionSecurity(const std::string& agent, int& version, UsmProfile& profile, std::string& error);
