// The summary table of a fleet run (see summary.h).
#include "fleet/summary.h"

#include <algorithm>
#include <cstdio>

#include "fleet/progress.h"
#include "hostlib/text/terminal_text.h"
#include "hostlib/text/text_width.h"

namespace {

enum Align { Left, Right };

struct Column {
    const char* title;
    Align align;
};

// Cell order in rowOf must match this order. The numeric columns are right-aligned.
constexpr Column kColumns[] = {{"SWITCH", Left},  {"KIND", Left},  {"RESULT", Left}, {"REQUESTS", Right},
                               {"ROWS", Right},   {"TIME", Right}, {"FILE", Left}};
constexpr size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

// The widest switch name in the table: a longer address (a mistaken
// inventory line, a host name of a thousand characters) is shortened in the
// middle, so that it cannot push the other columns off the screen. The
// summary file keeps it whole.
constexpr size_t kMaxSwitchWidth = 48;

// Measures bytes, not screen columns. Example: for width 48, 45 bytes remain beside "...", so head
// keeps 22 bytes and the tail keeps 23. Moving the cuts off UTF-8 continuation bytes can only
// shorten the result, never lengthen it.
std::string shortened(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    const std::string gap = "...";
    // Cuts fall between characters, not inside a UTF-8 sequence.
    const auto continuation = [&text](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    size_t head = (width - gap.size()) / 2;
    size_t tailStart = text.size() - (width - gap.size() - head);
    while (head > 0 && continuation(head)) --head;
    while (tailStart < text.size() && continuation(tailStart)) ++tailStart;
    return text.substr(0, head) + gap + text.substr(tailStart);
}

std::vector<std::string> rowOf(const SwitchRun& run) {
    const bool collected = run.state == SwitchState::Collected;
    // The address and the "via" switch are shortened separately, so a discovered switch's name can
    // be wider than kMaxSwitchWidth.
    std::string name = shortened(run.target.address, kMaxSwitchWidth);
    if (!run.target.foundBy.empty()) name += " (via " + shortened(run.target.foundBy, kMaxSwitchWidth) + ")";
    const bool ran = run.attempts > 0;
    // A "-" marks a field that does not apply. Requests need an attempt and recorded statistics,
    // and rows need a collected switch. The file column shows the collection file, else the log of
    // a run that started, else "-".
    return {visibleControls(name),
            run.collection.kind.empty() ? "-" : run.collection.kind,
            visibleControls(resultText(run)),
            ran && run.statistics.present ? std::to_string(run.statistics.requests) : "-",
            collected ? std::to_string(run.collection.rows) : "-",
            ran ? formatDuration(run.seconds) : "-",
            visibleControls(collected ? run.file : (ran ? "log: " + run.logPath : "-"))};
}

// Pads by display columns as textColumns measures them, not by bytes. A cell already at or over
// the width is returned unchanged.
std::string pad(const std::string& text, size_t width, Align align) {
    const size_t columns = textColumns(text);
    if (columns >= width) return text;
    const std::string fill(width - columns, ' ');
    return align == Left ? text + fill : fill + text;
}

}  // namespace

std::string summaryTable(const std::vector<SwitchRun>& runs, double wallSeconds, int terminalWidth) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(runs.size());
    for (const SwitchRun& run : runs) rows.push_back(rowOf(run));
    size_t widths[kColumnCount];
    // Each column is as wide as its widest cell or its title. Only the switch column is bounded,
    // through shortened.
    for (size_t c = 0; c < kColumnCount; ++c) {
        widths[c] = std::string(kColumns[c].title).size();
        for (const auto& row : rows) widths[c] = std::max(widths[c], textColumns(row[c]));
    }
    // On a terminal narrower than a row, the row's last column (a path)
    // goes below it, indented, wrapped and never cut; the same for the result.
    const size_t width = terminalWidth > 1 ? static_cast<size_t>(terminalWidth - 1) : 0;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t c = 0; c < kColumnCount; ++c) {
            // The last column is not padded: no blanks at the end of a line.
            text += c + 1 == kColumnCount ? cells[c] : pad(cells[c], widths[c], kColumns[c].align) + "  ";
        }
        if (width == 0 || textColumns(text) <= width) return text + "\n";
        std::string wrapped;
        for (const std::string& part : wrapToWidth(text, width, "    ")) wrapped += part + "\n";
        return wrapped;
    };
    std::vector<std::string> titles;
    for (const Column& column : kColumns) titles.push_back(column.title);
    std::string table = line(titles);
    for (const auto& row : rows) table += line(row);

    // A run still Running when the summary is made counts as stopped. Collected runs split into
    // complete and incomplete by their record's reason.
    size_t collected = 0, incomplete = 0, failed = 0, stopped = 0, notStarted = 0, duplicates = 0;
    for (const SwitchRun& run : runs) {
        duplicates += run.state == SwitchState::Duplicate;
        collected += run.state == SwitchState::Collected && run.incomplete.empty();
        incomplete += run.state == SwitchState::Collected && !run.incomplete.empty();
        failed += run.state == SwitchState::Failed;
        stopped += run.state == SwitchState::Stopped || run.state == SwitchState::Running;
        notStarted += run.state == SwitchState::Waiting;
    }
    // Example: three switches, one of them failed, give "3 switches: 2 collected, 1 failed; wall
    // time 42.0 s". The incomplete count appears only when above 0.
    table += std::to_string(runs.size()) + " switch" + (runs.size() == 1 ? "" : "es") + ": " +
             std::to_string(collected) + " collected, " +
             (incomplete > 0 ? std::to_string(incomplete) + " incomplete, " : "") + std::to_string(failed) + " failed";
    if (stopped > 0) table += ", " + std::to_string(stopped) + " stopped";
    if (notStarted > 0) table += ", " + std::to_string(notStarted) + " not started";
    if (duplicates > 0)
        table += ", " + std::to_string(duplicates) + " duplicate" + (duplicates == 1 ? "" : "s") + " of a switch collected";
    table += "; wall time " + formatDuration(wallSeconds);
    std::string closing;
    // Only the closing count line is wrapped here, since each row was wrapped by `line`. The
    // closing line has no newline of its own, so rfind finds the end of the last row.
    for (const std::string& part : wrapToWidth(table.substr(table.rfind('\n', table.size() - 1) + 1), width, "    "))
        closing += part + "\n";
    return table.substr(0, table.rfind('\n', table.size() - 1) + 1) + closing;
}

// Missing values are empty fields, not "-". Unlike the table, addresses and paths are kept whole,
// and only tabs and line ends are replaced.
std::string summaryTsv(const std::vector<SwitchRun>& runs) {
    // Tabs and line ends inside a field would break the columns.
    auto field = [](std::string text) {
        for (char& c : text) c = (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        return text;
    };
    std::string text = "switch\tfound_by\tkind\tresult\trequests\trows\tseconds\tfile\tlog\n";
    for (const SwitchRun& run : runs) {
        const bool ran = run.attempts > 0;
        char seconds[32];
        // Seconds have three decimals, for scripts rather than people.
        std::snprintf(seconds, sizeof seconds, "%.3f", run.seconds);
        text += field(run.target.address) + "\t" + field(run.target.foundBy) + "\t" + run.collection.kind + "\t" +
                field(resultText(run)) + "\t" +
                (ran && run.statistics.present ? std::to_string(run.statistics.requests) : "") + "\t" +
                (run.state == SwitchState::Collected ? std::to_string(run.collection.rows) : "") + "\t" +
                (ran ? seconds : "") + "\t" + field(run.file) + "\t" + field(ran ? run.logPath : "") + "\n";
    }
    return text;
}
