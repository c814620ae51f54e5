// kywfudf: the updated data files written when the last subinterval is done.
#include "results/updated_data_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/mapping_writes.h"
#include "data/header_labels.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/creation_info.h"
#include "memory/argument_sets.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/file_history.h"

namespace results {

namespace {

constexpr std::string_view routine = "KYWFUDF";

[[noreturn]] void program_stop(std::string& errmes, std::string_view text) {
    files::stop_run(routine, errmes, text, base::prog_err_id);
}

// A file that does not open: the opener has said which and why, and the
// cause (a folder at its name, a full disk, the limit of open files) is the
// user's folder or machine.
[[noreturn]] void open_stop(std::string& errmes, std::string_view text) {
    files::stop_run(routine, errmes, text, base::user_err_id);
}

// A unit from the unit table for the life of the object.
class table_unit {
public:
    table_unit(std::string_view description, std::string& errmes) {
        std::string desc(description);
        files::zvuni2("new", unit_, desc, errmes);
    }
    ~table_unit() {
        std::string ignored;
        if (unit_ > 0) files::zvunit("end", unit_, ignored);
    }
    table_unit(const table_unit&) = delete;
    table_unit& operator=(const table_unit&) = delete;
    int unit() const { return unit_; }

private:
    int unit_ = 0;
};

// The four columns of updated FORMULA(INITIAL) data, read from the Auxiliary
// Table file: which formulas go to a logical file, that file, header and long name.
struct formula_initial_columns {
    std::vector<char> wrudv;
    std::vector<std::int32_t> fileno;
    std::vector<std::string> header, longname;
};

std::vector<std::string> read_strings(int axtun, std::string_view header, int numfm, int len, std::string& errmes) {
    const int dim = std::max(numfm, 1);
    std::string chars(static_cast<std::size_t>(dim * len), ' ');
    std::int32_t nsread = 0;
    std::int32_t chl = 0;
    std::string lname;
    headers::getcvn(axtun, header, headers::fixed_strings{chars, len}, dim, 1, nsread, chl, lname, errmes);
    if (nsread != numfm) program_stop(errmes, "E-" + std::string(header) + " count differs from NUMFM");
    std::vector<std::string> out;
    for (int f = 0; f < numfm; ++f) out.push_back(chars.substr(static_cast<std::size_t>(f * len), len));
    return out;
}

formula_initial_columns read_formula_initial_columns(int axtun, std::string& errmes) {
    const int numfm = model_tables::fm.numfm;
    formula_initial_columns c;
    for (const auto& s : read_strings(axtun, "FMIU", numfm, 1, errmes)) c.wrudv.push_back(s[0]);
    c.header = read_strings(axtun, "FMIH", numfm, model_tables::llfminitwrudvheader, errmes);
    c.longname = read_strings(axtun, "FMIL", numfm, model_tables::llfminitwrudvlongname, errmes);
    c.fileno.assign(static_cast<std::size_t>(std::max(numfm, 1)), 0);
    std::int32_t nrread = 0;
    std::int32_t ncread = 0;
    std::string lname;
    headers::getivn(axtun, "FMIF", c.fileno, std::max(numfm, 1), 1, nrread, ncread, lname, errmes);
    if (nrread * std::max(ncread, 1) != numfm && numfm > 0) program_stop(errmes, "E-FMIF count differs from NUMFM");
    return c;
}

// What kind of file is being written.
enum class file_kind { logical, terminal, formula_initial };

struct file_being_written {
    file_kind kind = file_kind::logical;
    int k = 0;               // entry in the file table
    bool text = false;       // a text file
    bool keeps_record = false;
    int unit = 0;
    char separator = ',';
};

std::string trimmed(std::string_view s) { return std::string(base::trim_right(s)); }

bool same_header(std::string_view a, std::string_view b) {
    return base::equal_ignore_case_and_trailing_blanks(a, b);
}

// The name of the FORMULA(INITIAL) file's header of coefficient csno: the
// number right-justified in four characters. Above 9999 two coefficients
// would share a header, so the run stops before the file gets it.
std::string formula_initial_header(int csno, std::string& errmes) {
    if (csno > 9999) program_stop(errmes, "E-Coefficient number above 9999 has no four-digit header");
    std::string digits = std::to_string(csno);
    return std::string(4 - std::min<std::size_t>(digits.size(), 4), ' ') + digits;
}

std::string layout_of(char rdtxor, std::string& errmes) {
    switch (rdtxor) {
        case 'c': return "col";
        case 'r': return "row";
        case 's': return "sso";
        default: program_stop(errmes, "E-Unexpected RDTXOR: " + std::string(1, rdtxor));
    }
}

// First coefficient of each statement in csrig (0 when it has none).
std::vector<std::int32_t> first_coefficients() {
    const auto& ig = model_tables::ig;
    std::vector<std::int32_t> first(static_cast<std::size_t>(ig.numig + 1), 0);
    int offset = 0;
    for (int i = 1; i <= ig.numig; ++i) {
        if (ig.ncsrig(i) >= 1) first[static_cast<std::size_t>(i)] = ig.csrig(offset + 1);
        offset += ig.ncsrig(i);
    }
    return first;
}

// One statement whose coefficient's updated values go to the file.
struct statement_written {
    int csno = 0;
    int t = 0;            // its number in the read or formula table
    bool is_read = false;
    std::string layout;   // text files: "row", "col" or "sso"
};

// The statements that qualify for the file (the updated values of the
// coefficients read from it or set by FORMULA(INITIAL)s that go to it), in
// model order, each coefficient once where the file keeps a record.
std::vector<statement_written> statements_for(const file_being_written& f, const formula_initial_columns& fmi,
                                              std::string& errmes) {
    const auto& ig = model_tables::ig;
    const auto& rd = model_tables::rd;
    const auto& fm = model_tables::fm;
    const auto& cs = model_tables::cs;
    const auto first = first_coefficients();
    std::vector<char> written(static_cast<std::size_t>(cs.numcs + 1), 'n');
    std::vector<statement_written> out;
    std::string layout = "row";
    for (int i = 1; i <= ig.numig; ++i) {
        if (ig.igpostsim(i) == 'y') continue;
        const std::string igtp = trimmed(ig.igtp(i));
        const int t = ig.igtbn(i);
        int csno = 0;
        bool is_read = false;
        if (igtp == "rd") {
            if (f.kind == file_kind::formula_initial) continue;
            if (f.kind == file_kind::logical && rd.rdfln(t) != f.k) continue;
            if (f.kind == file_kind::terminal && !(rd.rdfln(t) == -1 && rd.rdinit(t) == 'y')) continue;
            csno = rd.rdcsn(t);
            is_read = true;
        } else if (igtp == "fm" && fm.fminit(t) == 'y') {
            if (f.kind == file_kind::terminal) continue;
            const auto fi = static_cast<std::size_t>(t - 1);
            if (fi >= fmi.wrudv.size()) program_stop(errmes, "E-Formula number beyond FMIU");
            if (f.kind == file_kind::logical && !(fmi.wrudv[fi] == 'y' && fmi.fileno[fi] == f.k)) continue;
            if (f.kind == file_kind::formula_initial && fmi.wrudv[fi] != 'n') continue;
            csno = first[static_cast<std::size_t>(i)];
            if (csno < 1) continue;
        } else {
            continue;
        }
        if (cs.cssmch(csno) != 'y') continue;
        if (f.keeps_record && written[static_cast<std::size_t>(csno)] == 'y') continue;
        if (is_read && !base::trim_right(rd.rdhd(t)).empty()) {
            // Each header once: an earlier read of the same file with that header wins.
            bool earlier = false;
            for (int r = 1; r < t && !earlier; ++r) {
                earlier = rd.rdfln(r) == rd.rdfln(t) && same_header(rd.rdhd(r), rd.rdhd(t));
            }
            if (earlier) continue;
        }
        if (is_read && f.text) layout = f.kind == file_kind::terminal ? "row" : layout_of(rd.rdtxor(t), errmes);
        if (f.keeps_record) written[static_cast<std::size_t>(csno)] = 'y';
        out.push_back({csno, t, is_read, layout});
    }
    return out;
}

// Writes the updated values of the statements chosen for the file.
void write_statements(const file_being_written& f, const std::vector<statement_written>& chosen,
                      const formula_initial_columns& fmi, std::string& errmes) {
    const auto& rd = model_tables::rd;
    const auto& cs = model_tables::cs;
    // The sets do not change while the values are written.
    const data::set_labels_kept labels_kept;
    for (const auto& [csno, t, is_read, layout] : chosen) {
        std::string header;
        std::string lname;
        data::argument_selection setno{};
        data::argument_selection eltno{};
        if (is_read) {
            header = rd.rdhd(t);
            lname = rd.rdlnm(t);
            std::array<std::int32_t, memory::mmrwdargs> s7{};
            std::array<std::int32_t, memory::mmrwdargs> e7{};
            memory::getrwdseteltargno("rd", "cs", t, s7, e7, errmes);
            std::copy(s7.begin(), s7.end(), setno.begin());
            std::copy(e7.begin(), e7.end(), eltno.begin());
        } else if (f.kind == file_kind::logical) {
            header = fmi.header[static_cast<std::size_t>(t - 1)];
            lname = fmi.longname[static_cast<std::size_t>(t - 1)];
        } else {
            header = formula_initial_header(csno, errmes);
        }
        if (base::trim_right(lname).empty()) lname = cs.cslb(csno).substr(0, 70);
        if (is_read && rd.rdtp(t) == 'e') {
            // A mapping read by element names is written back as names, over
            // the part the read covered.
            std::array<std::int32_t, memory::mmfullargs> full{};
            int nind = 0;
            memory::getfullargsetno("cs", csno, nind, full, errmes);
            data::argument_selection fullargsetno{};
            std::copy(full.begin(), full.end(), fullargsetno.begin());
            const std::int32_t writearg = eltno[0] > 0 ? 0 : setno[0];
            const bool fndlnm = base::trim_right(lname).empty();
            data::kywmap(f.kind == file_kind::logical ? f.k : -1, header, "c", csno, writearg, fullargsetno, setno,
                         eltno, fndlnm, lname, f.unit, false, "   ", model_tables::ss.numss, true, errmes);
            continue;
        }
        const std::string dest = f.text ? "txt" : "har";
        const std::string sep(1, f.separator);
        data::kywcvva("cs", csno, cs.csiufm(csno) == 'y', dest, f.unit, header, lname, f.text, layout, sep,
                      cs.cstp(csno) != 'i', 0, {}, 1, false, 0, {}, 1, false, 0, {}, 1, is_read, setno, eltno, true,
                      model_tables::ss.numss, errmes);
    }
}

// Copies the headers of the set and subset elements read from logical file k,
// unchanged, from the version read to the updated file.
void copy_element_headers(int k, int fudun, int origun, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& rd = model_tables::rd;
    std::vector<std::string> headers_copied;
    for (int s = 1; s <= st.numst; ++s) {
        if (st.stelstorig(s) != 'r' || st.stelfn(s) != k || st.stpostsim(s) != 'n') continue;
        const bool dup = std::any_of(headers_copied.begin(), headers_copied.end(),
                                     [&](const std::string& h) { return same_header(h, st.stelhd(s)); });
        if (!dup) headers_copied.push_back(st.stelhd(s));
    }
    std::vector<std::string> subset_headers;
    for (int s = 1; s <= ss.numss; ++s) {
        if (ss.sstp(s) != 'n' || ss.ssenfn(s) != k || ss.sspostsim(s) != 'n') continue;
        const auto matches = [&](const std::string& h) { return same_header(h, ss.ssenhd(s)); };
        if (std::any_of(subset_headers.begin(), subset_headers.end(), matches)) continue;
        bool read_here = false;
        for (int r = 1; r <= rd.numrd && !read_here; ++r) read_here = rd.rdfln(r) == k && matches(rd.rdhd(r));
        if (read_here) continue;
        subset_headers.push_back(ss.ssenhd(s));
    }
    headers_copied.insert(headers_copied.end(), subset_headers.begin(), subset_headers.end());
    const std::string original = trimmed(model_tables::fl.afn(k)(1));
    for (const auto& h : headers_copied) {
        bool openok = false;
        files::opflpn(origun, original, "old", "header", openok, errmes);
        if (!openok) files::stop_run(routine, errmes, "E-Did not open original file", base::user_err_id);
        headers::zvtrhd(h, origun, fudun, errmes);
        files::clseq(origun, "keep", errmes);
    }
}

// Whether the status column of entry k exists.
bool has_entry(int k) { return k >= 1 && k <= model_tables::fl.afs.size(); }

}  // namespace

void kywfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             int axtun, std::string& errmes) {
    BRANTEL_CALLINFO("KYWFUDF");
    auto& fl = model_tables::fl;
    const table_unit fud("FUDUN", errmes);
    const table_unit orig("ORIGUN", errmes);
    const formula_initial_columns fmi = read_formula_initial_columns(axtun, errmes);

    // The files in order: the logical files with an updated version, the
    // terminal-data file, the FORMULA(INITIAL) file.
    std::vector<file_being_written> todo;
    for (int k = 1; k <= fl.numfl; ++k) {
        const std::string typ = trimmed(fl.fltyp(k));
        if ((typ == "old" || typ == "wuv") && fl.flsm(k) && fl.fludst(k) == 'y') {
            file_being_written f;
            f.k = k;
            f.text = fl.flfm(k) != 'h';
            f.keeps_record = typ == "wuv";
            f.separator = fl.flspsp(k) == ' ' ? ',' : fl.flspsp(k);
            todo.push_back(f);
        }
    }
    if (extuf) {
        file_being_written f;
        f.kind = file_kind::terminal;
        f.k = fl.numfl + 1;
        f.text = true;
        todo.push_back(f);
    }
    if (suvfi && suvfiaskedbyuser) {
        file_being_written f;
        f.kind = file_kind::formula_initial;
        f.k = fl.numfl + (extuf ? 2 : 1);
        f.keeps_record = true;
        todo.push_back(f);
    }

    const auto& j5 = memory::jwinc5;
    for (file_being_written f : todo) {
        f.unit = fud.unit();
        // Chosen before the file is touched: a coefficient without a distinct
        // header in the FORMULA(INITIAL) file stops the run while the file is
        // still unwritten.
        const std::vector<statement_written> chosen = statements_for(f, fmi, errmes);
        if (f.kind == file_kind::formula_initial) {
            for (const auto& c : chosen) formula_initial_header(c.csno, errmes);
        }
        // ---- name and open ----
        if (f.kind == file_kind::formula_initial) {
            bool openok = false;
            files::opflpn(f.unit, trimmed(suifil), "new", "header", openok, errmes);
            if (!openok) open_stop(errmes, "E-SUIFIL not opened");
        } else {
            std::string name = trimmed(fl.afn(f.k)(2));
            if (f.kind == file_kind::logical && base::kydebg.on(224)) {
                std::string saved = name;
                if (saved.size() >= 4 && saved.compare(saved.size() - 4, 4, ".upd") == 0) saved += "2";
                if (saved == name) program_stop(errmes, "E-SaveFileName same as orig name");
                std::error_code ec;
                std::filesystem::copy_file(name, saved, std::filesystem::copy_options::overwrite_existing, ec);
                if (!f.text) name = saved;
            }
            if (!f.text) {
                bool openok = false;
                files::opflpn(f.unit, name, "wro", "header", openok, errmes);
                if (!openok) {
                    open_stop(errmes, "E-WRO header file not opened");
                }
                bool endok = false;
                files::endseq(f.unit, "header", endok, errmes);
                if (!endok) program_stop(errmes, "E-ENDSEQ failed");
            } else {
                bool openok = false;
                int acrecl = 0;
                const int reclen = f.kind == file_kind::logical ? fl.flrls(f.k) : 0;
                files::opseq(f.unit, name, "new", "formatted", reclen, acrecl, openok, errmes);
                if (!openok) open_stop(errmes, "E-New text file not opened");
                if (f.kind == file_kind::logical && acrecl > fl.flrls(f.k)) fl.flrls(f.k) = acrecl;
            }
        }
        const bool ha = !f.text;
        headers::wrcref(f.unit, prognv, ha ? "header" : "print", errmes);
        run_files::kywhs(f.unit, ha ? "header" : "text", prognv, j5.dmstsl, j5.nmstsl, j5.mstsl,
                         memory::jwinc1.method, errmes);
        if (f.kind == file_kind::terminal) {
            base::zv_to_out_1("f", f.unit,
                              "\\\\n ! This file contains updated values of data read from the terminal\\\\n");
        }
        if (has_entry(f.k)) fl.afs(f.k)(2) = 'w';

        // ---- contents ----
        write_statements(f, chosen, fmi, errmes);
        // Element headers exist only on Header Array files.
        if (f.kind == file_kind::logical && !f.text) copy_element_headers(f.k, f.unit, orig.unit(), errmes);

        // ---- close: the file is complete ----
        if (ha) {
            headers::clnwhf(f.unit, "keep", errmes);
        } else {
            files::clseq(f.unit, "keep", errmes);
        }
        if (has_entry(f.k)) fl.afs(f.k)(2) = 'k';
    }
}

}  // namespace results
