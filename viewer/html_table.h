// Pieces of the self-contained pages: HTML escaping, a sortable and
// filterable table, the page frame with its inline style and script. The
// script sorts a table when its header is clicked (hex identifiers by
// value), filters its rows by the text typed above it (a whole port name
// matches that port only) and shows "N of M rows", pages long tables, and
// keeps header rows in view (a link's
// #filter.TABLE=TEXT&sort.TABLE=COLUMN[:desc]&only.TABLE=CLASS sets a view);
// it records script errors on the body element (data-script-errors) and
// marks the page ready (data-ready) when set up. Any page built from these
// pieces (switch page, diff page, index pages) gets the same behaviour.
#pragma once

#include <string>
#include <vector>

std::string htmlEscape(const std::string& text);

struct HtmlTable {
    std::string id;                        // element id, e.g. "interfaces"
    std::vector<std::string> columns;      // header texts
    std::vector<std::string> fields;       // data-field of each column's cells
    struct Row {
        std::string key;                   // data-key of the row
        std::vector<std::string> cells;    // plain text, escaped when written
        std::string rowClass;
    };
    std::vector<Row> rows;
    // Check boxes beside the filter that keep only rows of a class.
    struct Toggle {
        std::string rowClass, label;  // e.g. {"errors", "with errors only"}
    };
    std::vector<Toggle> toggles;
};

// The filter box with its "N of M rows" and toggles, and the table.
std::string htmlTable(const HtmlTable& table);

// A section that folds (details/summary): heading with `count`, then
// `content` (HTML).
std::string htmlFoldingSection(const std::string& id, const std::string& title, size_t count, const std::string& content);

// A folding section: heading with the row count, filter box, table (or a
// note when there are no rows).
std::string htmlSection(const std::string& id, const std::string& title, const HtmlTable& table,
                        const std::string& emptyNote = "none in this file");

// The page frame around `body`.
std::string htmlPage(const std::string& title, const std::string& body);
