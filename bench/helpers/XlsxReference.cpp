// The reference for the XLSX export's figure: a plain program that reads the same rows by employee
// and date range with SQLite's own calls and writes the same cells (the summary, the day grid and
// the detail rows) with libxlsxwriter in constant-memory mode, without formats or page setup.
// Usage: vantrel_xlsx_reference DATABASE FIRST_KEY LAST_KEY OUTPUT (keys as stored: 2026/01/01).

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

// Reads the roster and the eight category captions, then, for each employee in roster order, runs
// one prepared query over the date range and writes that employee's detail rows, summary counts
// and grid cells as it goes. Dates travel as spreadsheet serial numbers from serialOf. The same
// serials index the employee's day marks and the weekday names. In constant-memory mode each sheet
// must be written strictly row by row, so the grid's date heading comes first, then one summary
// and grid row per employee, and detail rows only ascend.
constexpr int Categories = 8;
const char* const Weekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

struct Day {
    int year;
    int month;
    int day;
};

// Days since 1899-12-30, as the format counts them.
double serialOf(const Day& d)
{
    std::tm t = {};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = 12;
    // Noon keeps the whole-day division below away from the day's edges.
    const std::time_t at = timegm(&t);
    // Days since 1970 plus 25569 give the serial: 2026/01/01 is 20454 days after 1970, so its
    // serial is 20454 + 25569 = 46023.
    return double(at / 86400) + 25569.0;
}

Day dayOf(const char* key)
{
    Day d = {};
    // Parses keys such as 2026/01/01; any field it cannot read stays zero.
    std::sscanf(key, "%d/%d/%d", &d.year, &d.month, &d.day);
    return d;
}

std::vector<std::string> rosterOf(sqlite3* db)
{
    std::vector<std::string> names;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT namelists FROM namess", -1, &q, nullptr);
    // Only the first row's text is used. It is split on CRLF, empty pieces are dropped and a last
    // piece without CRLF is kept, so A, CRLF, CRLF, B gives A and B.
    if (sqlite3_step(q) == SQLITE_ROW) {
        const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        std::size_t at = 0;
        for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            if (end > at)
                names.push_back(text.substr(at, end - at));
        if (at < text.size())
            names.push_back(text.substr(at));
    }
    sqlite3_finalize(q);
    return names;
}

std::array<std::string, Categories> captionsOf(sqlite3* db)
{
    std::array<std::string, Categories> captions;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT biaoti FROM colorset ORDER BY id", -1, &q, nullptr);
    // Takes the first eight rows by id; with fewer rows the remaining captions stay empty strings.
    for (int n = 0; n < Categories && sqlite3_step(q) == SQLITE_ROW; ++n)
        captions[std::size_t(n)] = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    return captions;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means the database did not open or the workbook failed to
    // close.
    if (argc != 5)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    const std::vector<std::string> names = rosterOf(db);
    const std::array<std::string, Categories> captions = captionsOf(db);
    const double first = serialOf(dayOf(argv[2]));
    // The count is inclusive: 2026/01/01 to 2026/01/31 gives 31 days.
    const int days = int(serialOf(dayOf(argv[3])) - first) + 1;

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(argv[4], &options);
    lxw_worksheet* summary = workbook_add_worksheet(book, "summary");
    lxw_worksheet* grid = workbook_add_worksheet(book, "grid");
    lxw_worksheet* details = workbook_add_worksheet(book, "details");
    // Row 0 of the grid heads each day's column, from column 1, with that day's serial.
    for (int d = 0; d < days; ++d)
        worksheet_write_number(grid, 0, lxw_col_t(d + 1), first + d, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? AND mydate BETWEEN ? AND ? "
                       "ORDER BY mydate",
                       -1, &q, nullptr);
    lxw_row_t detailRow = 0;
    // One entry per day of the range, holding the category of the employee's last marked record
    // that day, or 0 when none; cleared for each employee.
    std::vector<char> marks(static_cast<std::size_t>(days));
    for (std::size_t e = 0; e < names.size(); ++e) {
        std::fill(marks.begin(), marks.end(), 0);
        std::array<int, Categories> counts = {};
        // The one statement is rebound for each employee and reset after its rows. SQLITE_STATIC
        // holds because the name and the argument strings outlive every step.
        sqlite3_bind_text(q, 1, names[e].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, argv[2], -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 3, argv[3], -1, SQLITE_STATIC);
        while (sqlite3_step(q) == SQLITE_ROW) {
            const double serial = serialOf(dayOf(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))));
            const int category = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
            const char* remark = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
            // Only categories 1 to 8 count as marked. A record with neither such a category nor a
            // non-empty remark gets no detail row.
            const bool marked = category >= 1 && category <= Categories;
            if (!marked && (!remark || !*remark))
                continue;
            worksheet_write_string(details, detailRow, 0, names[e].c_str(), nullptr);
            worksheet_write_number(details, detailRow, 1, serial, nullptr);
            // Serial 1 is a Sunday, so (serial + 6) % 7 indexes Weekdays: 46023 gives 4, 星期四.
            worksheet_write_string(details, detailRow, 2, Weekdays[(long(serial) + 6) % 7], nullptr);
            if (marked) {
                worksheet_write_string(details, detailRow, 3, captions[std::size_t(category - 1)].c_str(),
                                       nullptr);
                // The offset from the first day picks the grid column; a later record on the same
                // day overwrites the mark.
                marks[std::size_t(serial - first)] = char(category);
                ++counts[std::size_t(category - 1)];
            }
            if (remark && *remark)
                worksheet_write_string(details, detailRow, 4, remark, nullptr);
            ++detailRow;
        }
        sqlite3_reset(q);
        // Summary and grid rows start at 1, below the grid's heading row.
        const lxw_row_t row = lxw_row_t(e + 1);
        worksheet_write_string(summary, row, 0, names[e].c_str(), nullptr);
        for (int n = 0; n < Categories; ++n)
            worksheet_write_number(summary, row, lxw_col_t(n + 1), counts[std::size_t(n)], nullptr);
        worksheet_write_string(grid, row, 0, names[e].c_str(), nullptr);
        for (int d = 0; d < days; ++d)
            if (marks[std::size_t(d)] > 0)
                worksheet_write_string(grid, row, lxw_col_t(d + 1),
                                       captions[std::size_t(marks[std::size_t(d)] - 1)].c_str(), nullptr);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
