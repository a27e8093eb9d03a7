// Prints the compiled block catalogue as tab-separated lines, for the check of
// its OIDs against the MIB modules (catalogue_mib_test.py):
//   table  LIST  ELEMENT  ENTRY-OID  COLUMN-NAME  COLUMN-NUMBER
//   scalar GROUP  INSTANCE-OID  ATTRIBUTE
#include <cstdio>
#include <string>

#include "collect/block_catalogue.h"

namespace {

void printTables(const char* list, const TableBlockDef* blocks, int count) {
    for (int b = 0; b < count; ++b) {
        const TableBlockDef& block = blocks[b];
        for (int c = 0; c < block.ncols; ++c) {
            const std::string spec = block.columns[c];
            const std::string::size_type colon = spec.rfind(':');
            std::printf("table\t%s\t%s\t%s\t%s\t%s\n", list, block.name, block.entryOid,
                        spec.substr(0, colon).c_str(), spec.substr(colon + 1).c_str());
        }
    }
}

}  // namespace

int main() {
    printTables("mgmt", mgmtAddrBlocks, kMgmtAddrBlockCount);
    printTables("duz", duzBlocks, kDuzBlockCount);
    printTables("mds", mdsBlocks, kMdsBlockCount);
    for (const ScalarGroupDef& group : scalarGroups) {
        for (uint32_t s = 0; s < group.count; ++s) {
            std::printf("scalar\t%s\t%s\t%s\n", group.name, group.scalars[s].oid, group.scalars[s].attribute);
        }
    }
    return 0;
}
