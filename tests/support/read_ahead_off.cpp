// Linked into the test binaries that pin the module's own request sequence
// one request at a time: GETBULK read-ahead off for the whole binary, as
// `pelmora --no-bulk` sends it, whether the binary runs under ctest or alone.
#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

class ReadAheadOff : public testing::Environment {
public:
    void SetUp() override { _bulk = std::make_unique<ScopedEnv>("PELMORA_SNMP_BULK", "0"); }
    void TearDown() override { _bulk.reset(); }

private:
    std::unique_ptr<ScopedEnv> _bulk;
};

// GoogleTest takes environments registered before RUN_ALL_TESTS, from a
// namespace-scope initializer as well.
testing::Environment* const readAheadOff = testing::AddGlobalTestEnvironment(new ReadAheadOff);

}  // namespace
