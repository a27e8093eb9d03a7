// Secrets handed to the workers of `pelmora fleet` (see worker_secrets.h).
#include "fleet/worker_secrets.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// readSecrets stops reading once the text passes this size and then refuses to decode it.
constexpr size_t kMaxSecretsBytes = 64 * 1024;

// Pairs a line name with a pointer to member, so encoding and decoding share one table of the
// three names.
struct Field {
    const char* name;
    std::string WorkerSecrets::*value;
};

constexpr Field kFields[] = {
    {"community", &WorkerSecrets::community},
    {"auth_passphrase", &WorkerSecrets::authPassphrase},
    {"priv_passphrase", &WorkerSecrets::privPassphrase},
};

bool readSecrets(int fd, WorkerSecrets& secrets) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; 0 means the write end is closed, which
        // startWorker does before it forks.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxSecretsBytes) break;
    }
    // The stack buffer is zeroed, and the text is wiped whether decoding succeeded or not.
    std::memset(buffer, 0, sizeof buffer);
    const bool decoded = text.size() <= kMaxSecretsBytes && decodeWorkerSecrets(text, secrets);
    wipeSecret(text);
    return decoded;
}

}  // namespace

std::string encodeWorkerSecrets(const WorkerSecrets& secrets) {
    std::string text;
    for (const Field& field : kFields) {
        const std::string& value = secrets.*field.value;
        if (!value.empty()) text += std::string(field.name) + "=" + value + "\n";
    }
    return text;
}

// Splits each line at its first '=', so a value may itself hold '='. Empty text decodes as true
// with nothing set; a name given twice keeps its last value.
bool decodeWorkerSecrets(const std::string& text, WorkerSecrets& secrets) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;  // cut short
        const size_t equals = text.find('=', at);
        // An '=' found only after this line's end means this line has none.
        if (equals == std::string::npos || equals > end) return false;
        const std::string name = text.substr(at, equals - at);
        bool known = false;
        for (const Field& field : kFields) {
            if (name != field.name) continue;
            secrets.*field.value = text.substr(equals + 1, end - equals - 1);
            known = true;
        }
        if (!known) return false;
        at = end + 1;
    }
    return true;
}

const WorkerSecrets& inheritedSecrets() {
    // A function-local static is initialised once, so the pipe is read at most once and every
    // later call returns the same result.
    static const WorkerSecrets secrets = [] {
        WorkerSecrets read;
        const char* variable = std::getenv(kSecretsFdVariable);
        if (variable == nullptr) return read;
        const std::string named = variable;
        unsetenv(kSecretsFdVariable);  // not for the processes this one starts
        char* end = nullptr;
        const long fd = std::strtol(named.c_str(), &end, 10);
        // Requires digits only and a descriptor of 3 or more, so standard input, output and error
        // are never read as secrets.
        const bool valid = !named.empty() && *end == '\0' && fd >= 3 && fd < 1024;
        if (!valid || !readSecrets(static_cast<int>(fd), read)) {
            std::fprintf(stderr, "pelmora: cannot read the secrets from descriptor '%s' (%s)\n", named.c_str(),
                         kSecretsFdVariable);
            // Reset so that a decode that failed partway leaves no partly filled secrets behind.
            read = WorkerSecrets{};
        }
        if (valid) ::close(static_cast<int>(fd));
        return read;
    }();
    return secrets;
}

void wipeSecret(std::string& text) {
    // Writes through volatile cannot be dropped by the compiler as dead stores before the clear.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
    text.clear();
}
