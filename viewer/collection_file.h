// A collection file as written by the module, read as a stream into plain
// data: the switch element's attributes, the blocks with their ENTRY rows,
// the single-row elements (firmware, scalar groups, DUZ system elements) and
// the failed-blocks list. Nothing is interpreted here; switch_model.h gives
// the rows their meaning.
//
// Characters XML does not allow (a file from elsewhere) are read, not
// refused: a control character other than tab and line ends, raw or as a
// character reference, becomes the visible text \xNN (ESC: \x1b); a byte
// that is not valid UTF-8 becomes U+FFFD.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One ENTRY element (or one single-row element): attributes in file order.
struct CollectionRow {
    std::vector<std::pair<std::string, std::string>> attributes;

    // The attribute's value, or null when the row does not hold it.
    const std::string* find(const std::string& name) const;
    // The attribute's value, or `fallback` when the row does not hold it.
    std::string get(const std::string& name, const std::string& fallback = "") const;
};

struct CollectionFile {
    std::string path;
    std::string kind;  // "MDS" or "DUZ", from the root element
    CollectionRow header;  // the MDS_SW / DUZ_SW attributes
    std::map<std::string, std::vector<CollectionRow>> blocks;  // block element name -> rows
    std::map<std::string, std::string> blockMibs;               // block element name -> mib attribute
    std::map<std::string, CollectionRow> singles;  // MDS_FIRMWARE, scalar groups, DUZ_SYSTEM_OWNER, ...
    std::vector<std::string> failedBlocks;         // in the order the file lists them
    // Set when the file is a trap record (the listener's file of one
    // notification, an MDS_SW_TRAP element under the root): the trap's name.
    std::string trapName;

    // The block's rows; none for a block the file lacks (or that was not
    // kept, see loadCollectionFileFor). Notes the block in askedBlocks.
    const std::vector<CollectionRow>& rows(const std::string& block) const;
    // The blocks rows() was asked for: what a reader of the file uses.
    mutable std::set<std::string> askedBlocks;
};

// Reads `path`. False with a one-line message in `error` when the file
// cannot be read, is not well-formed XML (a truncated file among them) or is
// not a collection file (its root is neither MDS_SW nor DUZ_SW).
bool loadCollectionFile(const std::string& path, CollectionFile& file, std::string& error);
// The same keeping only the rows of the blocks that `use` asks for through
// rows(), so that memory follows what is shown, not the file's size: the
// file is read, `use` runs on it, and it is read again keeping the blocks
// asked for until `use` asks for no block it has not had. `use` must reach
// the rows through rows() only. Every other part of the file is read
// whole each time.
bool loadCollectionFileFor(const std::string& path, CollectionFile& file, std::string& error,
                           const std::function<void(const CollectionFile&)>& use);
// The same as loadCollectionFile from text in memory; `name` stands for the file in messages.
bool parseCollectionText(const std::string& text, const std::string& name, CollectionFile& file,
                         std::string& error);
