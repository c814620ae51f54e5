// Reading a header into a coefficient (kyrdpcu): whole arrays, reads over
// argument subsets and single elements, the memory types, check-on-read after
// the read, and the stops for bad calls and for data that do not fit.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "data/header_reads.h"
#include "headers/classic_access.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/character_stores.h"
#include "models/brantel/brantel.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/data/component_fixture.h"
#include "tests/data/header_files.h"
#include "models/brantel/identity.h"

#include "tests/input/input_fixture.h"
#include "tests/support/message_text.h"

namespace header_reads_test {

using data_test::header_label;
using data_test::labelling;
using data_test::Outcome;

// The Brantel model's storage, except that one coefficient of two arguments
// keeps its values in 8-byte reals, as a model built for 8-byte coefficients
// does.
class DoubleStorage : public model::model_procedures {
public:
    // The double reports the Brantel identity as its own, so code that checks which model is
    // registered sees no difference from the real procedures.
    const model::model_identity& identity() const override { return model::brantel::brantel_identity; }
    // n1 and n2 must be the sizes of the coefficient's two argument sets. The vector starts as n1
    // * n2 zeros, so extents 3 and 2 give 6 reals.
    DoubleStorage(int csno, std::int64_t n1, std::int64_t n2)
        : csno_(csno), extents_{n1, n2}, values(static_cast<std::size_t>(n1 * n2)) {}
    // This is where the double differs from Brantel: for csno_ it hands out its own 8-byte array
    // through the double pointers and leaves the other pointer groups alone. Every other
    // coefficient number goes to the wrapped procedures with the same arguments.
    bool ssctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) override {
        if (csno != csno_) return brantel_->ssctp(csno, cvrp, cvdp, cvip, cscp, errmes);
        // The pointer refers to the vector's own buffer, so values must not be resized while a
        // caller still holds it. A read through pdvalues2 therefore lands directly in values.
        cvdp.pdvalues2.associate(values.data(), extents_);
        return true;
    }
    // For csno_ the short circuit answers true without calling Brantel, because the constructor
    // has already made the storage. Without it Brantel would be asked to allocate an array that
    // ssctp never hands out.
    bool ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, std::span<const std::int32_t> ssz,
                std::string& errmes) override {
        return csno == csno_ || brantel_->ssal1c(doalloc, doinit, csno, mmnst, ssz, errmes);
    }
    bool ssda1c(std::int32_t csno, std::string& errmes) override { return brantel_->ssda1c(csno, errmes); }
    // Forwarded unchanged, so the storage set up by this call belongs to the wrapped object. A
    // newly registered DoubleStorage has had no such call yet, whatever was done on the procedures
    // registered before it.
    bool ssaluc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) override {
        return brantel_->ssaluc(mmnst, ssz, errmes);
    }
    void ssdauc(std::string& errmes) override { brantel_->ssdauc(errmes); }
    bool ssutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               std::string& errmes) override {
        return brantel_->ssutp(csno, cvrp, cvdp, errmes);
    }
    bool ssalvc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) override {
        return brantel_->ssalvc(mmnst, ssz, errmes);
    }
    void ssdavc(std::string& errmes) override { brantel_->ssdavc(errmes); }
    bool ssvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               std::string& errmes) override {
        return brantel_->ssvtp(vcno, cvrp, cvdp, errmes);
    }

private:
    int csno_;
    // Kept as a member because ssctp passes it at each association, long after the constructor's
    // arguments are gone.
    std::array<std::int64_t, 2> extents_;
    // Owned by this object alone and created with it, so its state is separate from that of any
    // Brantel procedures registered earlier.
    std::unique_ptr<model::model_procedures> brantel_ = model::make_brantel_procedures();

public:
    std::vector<double> values;
};

// The tests share one coefficient, FLOW(A,B), with 3 elements in A and 2 in B. Its six values are
// compared in column order: position i + 3 * (j - 1) holds FLOW(i,j), so FLOW(3,1) is third and
// FLOW(1,2) fourth.
class HeaderReads : public data_test::ComponentFixture {
protected:
    // The base class comes first because the sets a and b that FLOW runs over must exist before
    // it. The ssaluc call is last, since it takes the set sizes from the tables; the reads with
    // action "uc" follow it.
    void SetUp() override {
        ComponentFixture::SetUp();
        flow = add_coefficient("FLOW", 'r', {a, b}, 'y');
        ok([] {
            std::string errmes;
            model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(),
                                                        errmes);
        });
    }

    // A real header of the given extents holding values in column order,
    // labelled when se is given.
    static void put_real(int unit, const std::string& header, const std::vector<std::int64_t>& extents,
                         const std::vector<float>& values, const headers::tphasetandeltinfo* se, std::string& errmes) {
        // Dimensions that the header does not use must be 1, so the array starts as ones and the
        // loop overwrites the leading entries. Extents {3, 2} become 3, 2, 1, ..., 1. The loop has
        // no bound of its own, so extents must not have more entries than dims.
        headers::dim15 dims = headers::ones15();
        for (std::size_t k = 0; k < extents.size(); ++k) dims[k] = extents[k];
        headers::v3_source src;
        src.writefromsingle = true;
        src.singlearr = values;
        // The labelled flag and the labelling are derived from the same pointer. With se null the
        // flag is false and an empty tphasetandeltinfo is passed, so a null pointer is never
        // dereferenced.
        headers::putv3haenossnc(unit, header, static_cast<std::int32_t>(extents.size()), dims, src, true, false,
                                headers::ones15(), dims, se != nullptr,
                                se != nullptr ? *se : headers::tphasetandeltinfo{}, "values", false, errmes);
    }

    // kyrdpcu from the Header Array file at path, with the terminal captured.
    Outcome read(const std::string& path, const std::string& header, const std::string& actp, int csno,
                 data::read_arguments sets, data::read_arguments elements = {}, const std::string& chstel = "wfnn") {
        // A known non-blank value is put in before each read, so that a test can tell whether
        // kyrdpcu wrote to txoo or left it alone.
        txoo = "row";
        // The file is opened inside run, so a stop raised there is captured in the Outcome just
        // like one from kyrdpcu. postsim is taken from the fixture at the time of the call; a test
        // changes it by assigning the member first.
        return run([&] {
            data_test::read_header_file(path, [&](int unit, std::string& errmes) {
                data::kyrdpcu(unit, "h", header, actp, csno, sets, elements, postsim, chstel, false, txoo, errmes);
            });
        });
    }

    // The current values of a coefficient in column order, as doubles.
    static std::vector<double> current(int csno) {
        std::vector<double> out;
        ok([&] {
            std::string errmes;
            const data::flat_storage v = data::coefficient_storage(csno, errmes);
            const char type = model_tables::cs.cstp(csno);
            // The integer test has to come before usedoublec, because integers stay in the integer
            // store even when reals are held in 8 bytes. In the other order COUNTS would be looked
            // for in the 8-byte values.
            if (type == 'i') {
                for (std::int64_t k = 0; k < v.i.size(); ++k) out.push_back(v.i.first[k]);
            } else if (base::kybas1.usedoublec) {
                for (std::int64_t k = 0; k < v.d.size(); ++k) out.push_back(v.d.first[k]);
            } else {
                // Widening a 4-byte real to 8 bytes is exact, so the tests can compare with
                // EXPECT_EQ and need no tolerance.
                for (std::int64_t k = 0; k < v.r.size(); ++k) out.push_back(v.r.first[k]);
            }
        });
        return out;
    }
    // Lets a test write its expected values as 4-byte reals and compare them with what current
    // returns; the conversion loses nothing.
    static std::vector<double> as_doubles(const std::vector<float>& v) { return {v.begin(), v.end()}; }

    // Exit code 1 marks a stop caused by the user's data or files. The checks are EXPECTs, so a
    // wrong code does not hide a wrong message, and the whole terminal text is shown when the
    // message differs.
    static void expect_user_stop(const Outcome& o, const std::string& message) {
        EXPECT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 1) << o.message();
        EXPECT_EQ(o.message(), message) << o.text();
    }
    // Exit code 4 marks a stop caused by a wrong call or inconsistent tables, not by the data.
    // Keeping the two helpers apart makes a test fail when an error moves from one class to the
    // other.
    static void expect_program_stop(const Outcome& o, const std::string& message) {
        EXPECT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4) << o.message();
        EXPECT_EQ(o.message(), message) << o.text();
    }

    // FLOW's coefficient number, given by SetUp before each test body runs.
    int flow = 0;
    // Passed to kyrdpcu by reference and overwritten by it, so it shows the result of the latest
    // read only.
    std::string txoo;
    bool postsim = false;  // reads run while the post-simulation statements run
};

// These names must be the element names of the fixture's sets A and B, in the same order, because
// check-on-read compares them one by one.
const header_label a_label{"A", {"a", "b", "c"}};
const header_label b_label{"B", {"p", "q"}};

TEST_F(HeaderReads, WholeArrayIntoCurrentAndUpdatedValues) {
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        // The two headers share no value, so a read that went to the wrong header or the wrong
        // storage would show up in the comparison.
        put_real(unit, "FLOW", {3, 2}, {1, 2, 3, 4, 5, 6}, nullptr, errmes);
        put_real(unit, "UFLW", {3, 2}, {7, 8, 9, 10, 11, 12}, nullptr, errmes);
    });
    Outcome o = read("data.har", "FLOW", "cs", flow, {a, b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(flow), as_doubles({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(txoo, "   ") << "txoo comes back blank after a Header Array read";

    // The second read must leave the first one's result in place. That is why the current values
    // are compared again afterwards: an "uc" read that also wrote to the current storage would
    // turn 1 to 6 into 7 to 12.
    o = read("data.har", "UFLW", "uc", flow, {a, b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("uc", flow), (std::vector<float>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(current(flow), as_doubles({1, 2, 3, 4, 5, 6})) << "the current values stay";
}

TEST_F(HeaderReads, IntegerAndDoubleStorage) {
    // COUNTS runs over B alone, so its two values match the two integers written at CNTS.
    const int counts = add_coefficient("COUNTS", 'i', {b});
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        const std::vector<std::int32_t> v = {4, 9};
        headers::putiv(unit, "CNTS", v, 2, 1, 2, 1, "counts", errmes);
        // 1.5 and 6.25 have exact binary forms, so they compare equal in 4-byte and 8-byte
        // storage. Being fractions, they would also reveal a read that went through integers.
        put_real(unit, "FLOW", {3, 2}, {1.5f, 2, 3, 4, 5, 6.25f}, nullptr, errmes);
    });
    Outcome o = read("data.har", "CNTS", "cs", counts, {b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(counts), (std::vector<double>{4, 9}));

    // with 8-byte coefficients a real coefficient is read into its 8-byte
    // storage; integers stay integers; updated values stay 4-byte
    base::kybas1.usedoublec = base::kybas1.usedoubleu = true;
    // The extents 3 and 2 must match FLOW(A,B), since ssctp hands them out unchecked. The
    // registered object is then owned by the model code, so the test looks at the values through
    // current and not through a pointer of its own.
    model::register_model_procedures(std::make_unique<DoubleStorage>(flow, 3, 2));
    model_tables::cs.csisallocated(flow) = model_tables::cs.csisallocated(counts) = false;  // a new model's arrays
    // SetUp's call reached the procedures registered at that time. The new DoubleStorage wraps a
    // fresh Brantel object, so the call is repeated here, ahead of the "uc" read further down.
    ok([] {
        std::string errmes;
        model::registered_model_procedures().ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(), errmes);
    });
    o = read("data.har", "FLOW", "cs", flow, {a, b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(flow), (std::vector<double>{1.5, 2, 3, 4, 5, 6.25}));
    // COUNTS is not the number DoubleStorage keeps for itself, so this read also goes through the
    // forwarding branches of ssal1c and ssctp.
    o = read("data.har", "CNTS", "cs", counts, {b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(counts), (std::vector<double>{4, 9}));
    o = read("data.har", "FLOW", "uc", flow, {a, b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("uc", flow), (std::vector<float>{1.5f, 2, 3, 4, 5, 6.25f}));
}

TEST_F(HeaderReads, StringCoefficient) {
    const int names = add_coefficient("NAMES", 's', {a});  // 4 characters a value
    write_character_file("data.har", {{"NAMS", {"wood", "iron", "corn"}}});
    // its characters are 5 to 16 of a store of 20
    ok([] { memory::allchcsmem("p", 20, "E-chcsmem"); });
    auto& store = memory::jwinc4.chcsmem.values();
    // The asterisks make a write outside places 5 to 16 visible. store is a reference, so the fill
    // changes the real character store and not a copy.
    std::fill(store.begin(), store.end(), '*');
    auto& cs = model_tables::cs;
    // The coefficient's storage is described by hand, so the read finds it already allocated.
    // cssize counts values, 3, and not the 12 characters they fill.
    cs.cschwkst(names) = 5;
    cs.cssize(names) = 3;
    cs.csisallocated(names) = true;
    cs.csdim(names)(1) = 3;
    const Outcome o = read("data.har", "NAMS", "cs", names, {a});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(std::string(store.begin(), store.end()), "****woodironcorn****");
}

TEST_F(HeaderReads, SubsetsAndSingleElements) {
    // S = (a, c) is a subset of A; T = (c) of S, so T lies two steps below A.
    const int s = add_known_set("S", {"a", "c"});
    const int t = add_known_set("T", {"c"});
    // The map gives the position in A of each element of S: a is 1 and c is 3. It fills map places
    // 1 and 2, which is why the next map starts at place 3.
    place_map(add_subset(s, a), 1, {1, 3});
    // c is element 2 of S. Chaining the two maps takes T's element 1 to S's element 2 and on to
    // A's element 3, so values read over T belong in row 3 of FLOW.
    place_map(add_subset(t, s), 3, {2});
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        put_real(unit, "SUBS", {2, 2}, {1, 2, 3, 4}, nullptr, errmes);
        put_real(unit, "TWOS", {1, 2}, {5, 6}, nullptr, errmes);
        put_real(unit, "ELEM", {1, 2}, {7, 8}, nullptr, errmes);
        put_real(unit, "ONE", {1}, {9}, nullptr, errmes);
    });
    struct read_case {
        std::string header;
        // An entry of 0 in elements leaves that argument running over its set; a positive entry
        // fixes it at that element number. An empty list fixes nothing.
        data::read_arguments sets, elements;
        std::vector<double> expected;  // FLOW in column order after the read alone
    };
    // SUBS holds 1, 2 in its first column, which go to rows 1 and 3, giving 1, 0, 2; its second
    // column gives 3, 0, 4. With {2, 0}, 7 and 8 go to row 2 of each column, places 2 and 5. With
    // {3, 2}, the single value goes to place 3 + 3 * (2 - 1) = 6.
    const std::vector<read_case> cases = {
        {"SUBS", {s, b}, {}, {1, 0, 2, 3, 0, 4}},      // one subset step
        {"TWOS", {t, b}, {}, {0, 0, 5, 0, 0, 6}},      // two steps: T -> S -> A
        {"ELEM", {a, b}, {2, 0}, {0, 7, 0, 0, 8, 0}},  // element b of A fixed
        {"ONE", {a, b}, {3, 2}, {0, 0, 0, 0, 0, 9}},   // every argument fixed
    };
    for (const read_case& c : cases) {
        // Each case starts from zeros. Without this the values of the case before would remain,
        // and the zeros expected for elements outside the subset could not show that the read left
        // them alone.
        fill("cs", flow, std::vector<float>(6, 0.0f));
        const Outcome o = read("data.har", c.header, "cs", flow, c.sets, c.elements);
        ASSERT_FALSE(o.stopped()) << c.header << ": " << o.message() << "\n" << o.text();
        EXPECT_EQ(current(flow), c.expected) << c.header;
    }
}

// The same relation, map and header are read twice and only postsim changes, so the difference in
// outcome can come from nothing else.
TEST_F(HeaderReads, PostSimulationSubsetCountsOnlyInPostSimulation) {
    const int s = add_known_set("S", {"a", "c"});
    place_map(add_subset(s, a, 's', 'y'), 1, {1, 3});
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        put_real(unit, "SUBS", {2, 2}, {1, 2, 3, 4}, nullptr, errmes);
    });
    // postsim is still false, so the relation from S to A does not count and S is refused as an
    // argument. The message gives the set numbers as well: 4 for S and 1 for A.
    Outcome o = read("data.har", "SUBS", "cs", flow, {s, b});
    EXPECT_TRUE(o.has_line("RDArgSetNo set is \"S\" 4, CS set is \"A\" 1")) << o.text();
    expect_program_stop(o, "E-Expect subset");

    postsim = true;
    o = read("data.har", "SUBS", "cs", flow, {s, b});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(flow), (std::vector<double>{1, 0, 2, 3, 0, 4}));
}

TEST_F(HeaderReads, IntertemporalSubsetIsReadAtItsOffset) {
    data_test::set_entry period;
    period.name = "TIME";
    period.type = 'i';
    period.state = 'k';
    period.bound = 3;
    // The same entry is used for both sets, so LATE keeps the type and state of TIME and differs
    // in name and bound only.
    const int all = add_set(period);
    model_tables::st.ssz(all) = 3;
    period.name = "LATE";
    period.bound = 2;
    const int late = add_set(period);
    model_tables::st.ssz(late) = 2;
    const int rel = add_subset(late, all);
    // The relation is described by an offset and no map is placed for it: element k of LATE is
    // element k + 1 of TIME. The values 3 and 4 therefore go to periods 2 and 3, and period 1
    // keeps its 0.
    model_tables::ss.ssios(rel) = 1;  // LATE is the last two periods
    const int path = add_coefficient("PATH", 'r', {all});
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        put_real(unit, "LATE", {2}, {3, 4}, nullptr, errmes);
    });
    const Outcome o = read("data.har", "LATE", "cs", path, {late});
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(current(path), (std::vector<double>{0, 3, 4}));
}

TEST_F(HeaderReads, CheckOnReadAfterTheRead) {
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        const auto good = labelling("FLOW", {a_label, b_label});
        put_real(unit, "GOOD", {3, 2}, {1, 2, 3, 4, 5, 6}, &good, errmes);
        // Only one name differs, x where A has b, and the extents and values are those of GOOD.
        // The report must therefore name element 2 of argument 1.
        const auto bad = labelling("FLOW", {{"A", {"a", "x", "c"}}, b_label});
        put_real(unit, "BAD", {3, 2}, {1, 2, 3, 4, 5, 6}, &bad, errmes);
    });
    // the default setting passes a header whose labelling matches
    Outcome o = read("data.har", "GOOD", "cs", flow, {a, b});
    EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.lines.empty()) << o.text();

    // element names that differ stop the run with the fatal report
    o = read("data.har", "BAD", "cs", flow, {a, b});
    EXPECT_TRUE(o.has_line("%% Element number 2 in set at argument 1 on file")) << o.text();
    EXPECT_TRUE(o.has_line("(Element information mismatch reading from header 'BAD')")) << o.text();
    expect_user_stop(o, "E-Check-on-read fatal error");

    // "nnnn" does not look at the labelling
    o = read("data.har", "BAD", "cs", flow, {a, b}, {}, "nnnn");
    EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
}

TEST_F(HeaderReads, DataThatDoNotFitStopAsUserErrors) {
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        put_real(unit, "SIZE", {2, 2}, {1, 2, 3, 4}, nullptr, errmes);
    });
    write_character_file("chars.har", {{"WORD", {"abc", "def", "ghi"}}});

    Outcome o = read("data.har", "NONE", "cs", flow, {a, b});
    EXPECT_TRUE(o.has_line(" There is no header \"NONE\" on the file.")) << o.text();
    expect_user_stop(o, "E-HEADER NOT FOUND");

    // a 2 x 2 header read over 3 x 2
    o = read("data.har", "SIZE", "cs", flow, {a, b});
    EXPECT_TRUE(test_support::has_message(o.text(), "data.har at header SIZE")) << o.text();
    EXPECT_TRUE(o.has_line("   Dimensions on file       : 2 x 2")) << o.text();
    expect_user_stop(o, "E-Mismatch between on file dimensions and coefficient dimensions");

    // strings read into a real coefficient
    const int words = add_coefficient("WORDS", 'r', {a});
    o = read("chars.har", "WORD", "cs", words, {a});
    EXPECT_TRUE(test_support::has_message(o.text(), "chars.har at header WORD")) << o.text();
    expect_user_stop(o, "E-incompatible data types on file and demanded by user");
}

TEST_F(HeaderReads, BadCallsStop) {
    // OTHER has three elements, as A has, so the header would fit by size. The call is refused
    // because no subset relation leads from OTHER to A; equal sizes are not enough.
    const int other = add_known_set("OTHER", {"x", "y", "z"});
    write_header_file("data.har", [&](int unit, std::string& errmes) {
        put_real(unit, "FLOW", {3, 2}, {1, 2, 3, 4, 5, 6}, nullptr, errmes);
    });
    Outcome o = read("data.har", "FLOW", "cs", flow, {other, b});
    EXPECT_TRUE(o.has_line("RDArgSetNo set is \"OTHER\" 4, CS set is \"A\" 1")) << o.text();
    expect_program_stop(o, "E-Expect subset");

    o = read("data.har", "FLOW", "xx", flow, {a, b});
    expect_program_stop(o, "E-Unexpected ACTP: xx");
    o = read("data.har", "FLOW", "cs", 9, {a, b});
    expect_program_stop(o, "E - csno out of range");

    // kyrdpcu is called directly because read always passes file type "h". No file is opened, so
    // the unit is 0 and the type must be refused before anything is read.
    o = run([&] {
        std::string errmes;
        data::kyrdpcu(0, "q", "FLOW", "cs", flow, {a, b}, {}, false, "nnnn", false, txoo, errmes);
    });
    expect_program_stop(o, "E-Unexpected FileType: q");
}

// A "t" read from unit 0 takes the values typed at the terminal, here from
// the Stored-input file: the order question answered with the default (row
// order), then the three rows of FLOW(A,B); the order comes back in txoo. A
// row that does not hold numbers stops the run as a user error.
TEST_F(HeaderReads, TextReadTakesTheValuesTypedAtTheTerminal) {
    // The empty first line takes the default order. The next line, "1 4", is row 1: FLOW(1,1) = 1
    // and FLOW(1,2) = 4. Three such rows give 1, 2, 3, 4, 5, 6 in column order, so taking the
    // typed numbers in column order would fail the comparison.
    input_test::stored_input("\n1 4\n2 5\n3 6\n");
    Outcome o = run([&] {
        std::string errmes;
        data::kyrdpcu(0, "t", "", "cs", flow, {a, b}, {}, false, "nnnn", false, txoo, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(current(flow), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Only the first letter is compared, so the test does not depend on how the order is spelled
    // out or padded.
    EXPECT_EQ(txoo.substr(0, 1), "r");
}

}  // namespace header_reads_test
