// What the tests of SUBSET statements and set mappings need beyond the set
// fixture: the record of statements carried out reset, the manual-reference
// table registered, Header Array files of integer and real headers, set
// mappings and their READ statements, the terminal-reads file, and typed
// terminal answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/manref_lookup.h"
#include "data/mapping_methods.h"
#include "input/terminal_lines.h"
#include "manual/manref.h"
#include "run_files/run_file_opening.h"
#include "tests/data/set_fixture.h"

namespace data_test {

class SubsetTest : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        reset_extra();
        base::manual_table_loader loader;
        loader.getnhelpid = [](std::int32_t& n) { manual::getnhelpid(n); };
        loader.gethelpdate = [](std::int32_t& date) { manual::gethelpdate(date); };
        loader.setmanref_id = [](std::span<char> c, std::int32_t n) { manual::setmanref_id(c, n); };
        loader.setmanref_sectionno = [](std::span<char> c, std::int32_t n) { manual::setmanref_sectionno(c, n); };
        loader.setmanref_text = [](std::span<char> c, std::int32_t n) { manual::setmanref_text(c, n); };
        base::set_manual_table_loader(std::move(loader));
    }
    void TearDown() override {
        reset_extra();
        SetFixture::TearDown();
    }
    static void reset_extra() {
        data::reset_mapping_methods();
        input::set_terminal_input(nullptr);
        input::reset_terminal_lines();
        run_files::opened_run_files = run_files::opened_run_files_record{};
        base::reset_manref();
    }

    // ---- Header Array files -------------------------------------------------------

    // One header: integers (rows x cols, column-major) or, with real set,
    // the same values as reals.
    struct numeric_header {
        std::string name;
        std::int32_t rows = 1;
        std::int32_t cols = 1;
        std::vector<std::int32_t> values;
        bool real = false;
    };
    static void write_numeric_file(const std::string& path, const std::vector<numeric_header>& list) {
        write_header_file(path, [&](int unit, std::string& errmes) {
            for (const numeric_header& h : list) {
                if (h.real) {
                    std::vector<float> r(h.values.begin(), h.values.end());
                    headers::putrm(unit, h.name, r, h.rows, h.cols, h.rows, h.cols, "reals", errmes);
                } else {
                    headers::putim(unit, h.name, h.values, h.rows, h.cols, h.rows, h.cols, "integers", errmes);
                }
            }
        });
    }

    // A new, empty Header Array file as the run's terminal-reads file.
    static void open_terminal_reads_file(const std::string& path) {
        ok([&] {
            auto& r = run_files::opened_run_files;
            ASSERT_NO_FATAL_FAILURE(open_new_header_file(path, r.rdtun));
            r.rdtop = true;
        });
    }

    // ---- set mappings -------------------------------------------------------------

    // Adds an integer coefficient over set domain that maps it into set
    // codomain (kind 'o' ONTO, '?' not) and returns its number.
    static int add_mapping(const std::string& name, int domain, int codomain, char kind) {
        using model_tables::cs;
        const int n = ++cs.numcs;
        std::vector<std::int32_t> stn(cs.csstn.values().begin(), cs.csstn.values().end());
        stn.push_back(domain);
        cs.csstn.release();
        cs.csstn.allocate(static_cast<int>(stn.size()));
        std::copy(stn.begin(), stn.end(), cs.csstn.values().begin());
        cs.csnam(n) = base::pad_to(name, 12);
        cs.cstp(n) = 'i';
        cs.csnind(n) = 1;
        cs.csstnp(n) = static_cast<std::int32_t>(stn.size());
        cs.csiufm(n) = 'n';
        cs.cspostsim(n) = 'n';
        cs.csmpdm(n) = domain;
        cs.csmpcd(n) = codomain;
        cs.csmptp(n) = std::string(1, kind) + " ";
        return n;
    }
    // The mapping's values, allocating it when needed; set_values fills them.
    static std::vector<std::int32_t> values_of(int csno) {
        std::vector<std::int32_t> out;
        with_integer_values(csno, [&](base::tpcsvcipointers& i) {
            for (std::int64_t k = 1; k <= i.pivalues1.size(); ++k) out.push_back(i.pivalues1(k));
        });
        return out;
    }
    static void set_values(int csno, const std::vector<std::int32_t>& values) {
        with_integer_values(csno, [&](base::tpcsvcipointers& i) {
            for (std::size_t k = 0; k < values.size(); ++k) i.pivalues1(static_cast<std::int64_t>(k + 1)) = values[k];
        });
    }

    // READ statement (its statement number is returned) of coefficient csno
    // from logical file `file` (-1 the terminal) at header hd (blank: a text
    // data file), by element names.
    static int add_read(int csno, int file, const std::string& hd) {
        using model_tables::rd;
        if (!rd.rdcsn.allocated()) {
            ok([] { model_tables::kyalrd(5, "E-rd"); });
        }
        const int r = ++rd.numrd;
        rd.rdcsn(r) = csno;
        rd.rdfln(r) = file;
        rd.rdhd(r) = base::pad_to(hd, 4);
        rd.rdtp(r) = 'e';
        return add_statement("rd", r);
    }

    // Terminal answers, one a line.
    void type_lines(const std::string& text) {
        typed_ = std::make_unique<std::istringstream>(text);
        input::set_terminal_input(typed_.get());
    }

private:
    std::unique_ptr<std::istringstream> typed_;
};

}  // namespace data_test
