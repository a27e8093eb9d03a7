// The secrets a worker of `pelmora fleet` needs (the switch's read community,
// SNMPv3 pass phrases) reach it through a pipe it inherits, never on its
// command line or in its environment, where other local users could read
// them (`ps`, /proc/PID/cmdline). The worker finds the pipe's descriptor
// number in PELMORA_SECRETS_FD.
#pragma once

#include <string>

struct WorkerSecrets {
    std::string community;
    std::string authPassphrase;
    std::string privPassphrase;
};

// The environment variable that names the descriptor, and the descriptor
// number the fleet's workers get.
constexpr const char* kSecretsFdVariable = "PELMORA_SECRETS_FD";
constexpr int kSecretsFd = 3;

// The pipe's content: "NAME=VALUE" lines of the secrets that are set (a
// value holds no line end: communities and pass phrases are one line).
std::string encodeWorkerSecrets(const WorkerSecrets& secrets);
bool decodeWorkerSecrets(const std::string& text, WorkerSecrets& secrets);

// In the worker: the secrets of the descriptor PELMORA_SECRETS_FD names,
// read (and the descriptor closed) at the first call; empty when the
// variable is not set. A descriptor that cannot be read or holds something
// else is reported on standard error once and gives no secrets.
const WorkerSecrets& inheritedSecrets();

// Overwrites the text's characters before it is cleared, so that a secret
// does not stay in freed memory.
void wipeSecret(std::string& text);
