// Reads a collection file as a stream with libxml2's xmlTextReader: the
// module writes one root element per switch (MDS_SW or DUZ_SW); under it,
// block elements holding ENTRY rows, elements that are a single row of
// attributes (firmware, scalar groups, the DUZ system elements) and the
// failed-blocks element. No document tree is built: memory holds the rows
// kept, and a reader that names the blocks it wants keeps only theirs.
// The bytes pass through XmlInputFilter first, so a file with characters
// XML does not allow is shown rather than refused.
#include "viewer/collection_file.h"

#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewer/xml_input_filter.h"

const std::string* CollectionRow::find(const std::string& name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

std::string CollectionRow::get(const std::string& name, const std::string& fallback) const {
    const std::string* value = find(name);
    return value ? *value : fallback;
}

const std::vector<CollectionRow>& CollectionFile::rows(const std::string& block) const {
    static const std::vector<CollectionRow> none;
    askedBlocks.insert(block);
    const auto it = blocks.find(block);
    return it == blocks.end() ? none : it->second;
}

namespace {

// The bytes for the parser: read from a file descriptor or taken from text
// in memory, 64 KB at a time, through the input filter.
class FilteredInput {
public:
    explicit FilteredInput(int fd) : _fd(fd), _chunk(64 * 1024) {}
    explicit FilteredInput(std::string_view text) : _text(text) {}

    // xmlInputReadCallback: up to `length` filtered bytes, 0 at the end, -1
    // when reading failed.
    static int read(void* context, char* buffer, int length) {
        return static_cast<FilteredInput*>(context)->deliver(buffer, static_cast<size_t>(length));
    }

    bool ended() const { return _ended && _pendingAt == _pending.size(); }
    int readError() const { return _readError; }
    size_t delivered() const { return _delivered; }

private:
    int deliver(char* buffer, size_t length) {
        while (_pendingAt == _pending.size() && !_ended) {
            _pending.clear();
            _pendingAt = 0;
            std::string_view raw;
            if (_fd >= 0) {
                const ssize_t n = ::read(_fd, _chunk.data(), _chunk.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    _readError = errno;
                    return -1;
                }
                raw = std::string_view(_chunk.data(), static_cast<size_t>(n));
            } else {
                raw = _text.substr(_textAt, std::min<size_t>(_text.size() - _textAt, 64 * 1024));
                _textAt += raw.size();
            }
            if (raw.empty()) {
                _filter.finish(_pending);
                _ended = true;
            } else {
                _filter.feed(raw, _pending);
            }
        }
        const size_t n = std::min(length, _pending.size() - _pendingAt);
        std::memcpy(buffer, _pending.data() + _pendingAt, n);
        _pendingAt += n;
        _delivered += n;
        return static_cast<int>(n);
    }

    int _fd = -1;
    std::vector<char> _chunk;
    std::string_view _text;
    size_t _textAt = 0;
    XmlInputFilter _filter;
    std::string _pending;
    size_t _pendingAt = 0;
    size_t _delivered = 0;
    bool _ended = false;
    int _readError = 0;
};

// The first error libxml2 reports, instead of its printing to stderr.
struct ParseError {
    bool seen = false;
    int code = 0;
    int line = 0;
    std::string message;

    static void record(void* context, xmlErrorPtr error) {
        auto& self = *static_cast<ParseError*>(context);
        if (self.seen || error == nullptr || error->level < XML_ERR_ERROR) return;
        self.seen = true;
        self.code = error->code;
        self.line = error->line;
        self.message = error->message != nullptr ? error->message : "malformed";
        while (!self.message.empty() && (self.message.back() == '\n' || self.message.back() == ' ')) {
            self.message.pop_back();
        }
    }
};

std::string text(const xmlChar* value) { return value != nullptr ? reinterpret_cast<const char*>(value) : ""; }

CollectionRow attributesOf(xmlTextReaderPtr reader) {
    CollectionRow row;
    if (xmlTextReaderMoveToFirstAttribute(reader) == 1) {
        do {
            row.attributes.emplace_back(text(xmlTextReaderConstName(reader)), text(xmlTextReaderConstValue(reader)));
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        xmlTextReaderMoveToElement(reader);
    }
    return row;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void readFailedBlocks(const std::string& list, std::vector<std::string>& failed) {
    size_t start = 0;
    for (size_t colon = list.find(':'); colon != std::string::npos; colon = list.find(':', start)) {
        if (colon > start) failed.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    if (start < list.size()) failed.push_back(list.substr(start));
}

// Reads the elements as they stream past. `wanted` null: the rows of every
// block; else only those of the blocks it names (the others are listed in
// blockMibs with no rows).
class CollectionReader {
public:
    CollectionReader(CollectionFile& file, const std::set<std::string>* wanted) : _file(file), _wanted(wanted) {}

    // False with the message in `error` (the root is not a collection's).
    bool element(xmlTextReaderPtr reader, std::string& error) {
        const int depth = xmlTextReaderDepth(reader);
        const std::string name = text(xmlTextReaderConstName(reader));
        if (depth == 0) {
            _rootSeen = true;
            if (name != "MDS_SW" && name != "DUZ_SW") {
                error = "not a collection file: the root element is <" + name + ">, not <MDS_SW> or <DUZ_SW>";
                return false;
            }
            _file.kind = name.substr(0, 3);
            _file.header = attributesOf(reader);
        } else if (depth == 1) {
            _rows = nullptr;
            const CollectionRow row = attributesOf(reader);
            if (name == "MDS_SW_TRAP") {
                const std::string trap = row.get("trapName");
                _file.trapName = trap.empty() ? "a trap" : trap;
            }
            if (endsWith(name, "_FAILED_BLOCKS")) {
                readFailedBlocks(row.get("blocks"), _file.failedBlocks);
            } else if (const std::string* mib = row.find("mib")) {
                // A block: its ENTRY rows (a block of a filtered DUZ walk may have none).
                _file.blockMibs[name] = *mib;
                std::vector<CollectionRow>& rows = _file.blocks[name];
                if (_wanted == nullptr || _wanted->count(name) != 0) _rows = &rows;
            } else {
                _file.singles[name] = row;
            }
        } else if (depth == 2 && _rows != nullptr && name == "ENTRY") {
            _rows->push_back(attributesOf(reader));
        }
        return true;
    }

    bool rootSeen() const { return _rootSeen; }

private:
    CollectionFile& _file;
    const std::set<std::string>* _wanted;
    std::vector<CollectionRow>* _rows = nullptr;  // the rows of the block being read, when kept
    bool _rootSeen = false;
};

bool readCollection(FilteredInput& input, const std::string& name, CollectionFile& file, std::string& error,
                    const std::set<std::string>* wanted) {
    file = CollectionFile();
    file.path = name;
    // No network, no entity expansion beyond libxml2's own bounds.
    xmlTextReaderPtr reader = xmlReaderForIO(FilteredInput::read, nullptr, &input, nullptr, "UTF-8", XML_PARSE_NONET);
    if (reader == nullptr) {
        error = name + ": cannot read the file (no memory for the reader)";
        return false;
    }
    ParseError parseError;
    xmlTextReaderSetStructuredErrorHandler(reader, ParseError::record, &parseError);
    CollectionReader collection(file, wanted);
    int status = 0;
    bool refused = false;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) continue;
        std::string problem;
        if (!collection.element(reader, problem)) {
            error = name + ": " + problem;
            refused = true;
            break;
        }
    }
    const long consumed = xmlTextReaderByteConsumed(reader);
    xmlFreeTextReader(reader);
    if (refused) return false;
    if (input.readError() != 0) {
        error = name + ": cannot read the file (" + std::strerror(input.readError()) + ")";
        return false;
    }
    if (status == 0 && !parseError.seen) return true;
    // libxml2 names an empty input "extra content at the end".
    if (!collection.rootSeen() && (parseError.code == XML_ERR_DOCUMENT_EMPTY || input.delivered() == 0)) {
        error = name + ": not a collection file: it holds no XML element";
        return false;
    }
    error = name + ": not a well-formed collection file: " + parseError.message + " (line " +
            std::to_string(parseError.line) + ")";
    // Cut short, the data ends inside an element: the parser stops at the end.
    if (input.ended() && consumed >= 0 && static_cast<size_t>(consumed) + 1 >= input.delivered()) {
        error += " (the file ends early: truncated?)";
    }
    return false;
}

bool loadCollectionFileKeeping(const std::string& path, CollectionFile& file, std::string& error,
                               const std::set<std::string>* wanted) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file = CollectionFile();
        file.path = path;
        error = path + ": cannot read the file (" + std::strerror(errno) + ")";
        return false;
    }
    FilteredInput input(fd);
    const bool read = readCollection(input, path, file, error, wanted);
    ::close(fd);
    return read;
}

}  // namespace

bool loadCollectionFile(const std::string& path, CollectionFile& file, std::string& error) {
    return loadCollectionFileKeeping(path, file, error, nullptr);
}

bool loadCollectionFileFor(const std::string& path, CollectionFile& file, std::string& error,
                           const std::function<void(const CollectionFile&)>& use) {
    std::set<std::string> wanted;
    // Each round keeps at least one more block of the file, so the rounds
    // end; a model asks for its blocks in the first round but for a few
    // that depend on the rows of others.
    for (;;) {
        if (!loadCollectionFileKeeping(path, file, error, &wanted)) return false;
        file.askedBlocks.clear();
        use(file);
        size_t added = 0;
        for (const std::string& block : file.askedBlocks) {
            if (file.blockMibs.count(block) != 0 && wanted.insert(block).second) ++added;
        }
        if (added == 0) return true;
    }
}

bool parseCollectionText(const std::string& text, const std::string& name, CollectionFile& file,
                         std::string& error) {
    FilteredInput input{std::string_view(text)};
    return readCollection(input, name, file, error, nullptr);
}
