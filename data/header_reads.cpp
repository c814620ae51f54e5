// kyrdpcu and kyutp4: one array of a data file into a coefficient. See
// header_reads.h.
#include "data/header_reads.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/check_on_read.h"
#include "data/components.h"
#include "data/text_headings.h"
#include "text_data/text_data.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/pointers_and_uc_names.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"

namespace data {

namespace {

constexpr std::string_view routine = "KYRDPCU";

// Capacity of the chain of subset declarations of all arguments.
constexpr int dssdecn = 60;

[[noreturn]] void stop(std::string& errmes, std::string_view message, int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, std::string(message)};
}

// Set setno's name without trailing blanks ("" for a number that is no set).
std::string set_name(std::int32_t setno) {
    using model_tables::st;
    if (setno < 1 || setno > st.numst || setno > st.stnam.size()) return "";
    return std::string(base::trim_right(st.stnam(setno)));
}

template <class T>
std::span<T> span_of(const base::array_pointer<T, 1>& v) {
    return v.associated() ? std::span<T>(v.first, static_cast<std::size_t>(v.size())) : std::span<T>{};
}

// The subset-map store as the Header Array reader takes it: the chain of
// subset declarations of all arguments, the maps and their starts, and the
// offsets of intertemporal subsets.
headers::subset_maps store_maps(const headers::dim15& nssmap, const std::vector<int>& ssdecn, int ssdcsk) {
    headers::subset_maps maps;
    for (std::size_t j = 0; j < nssmap.size(); ++j) maps.nssmap[j] = static_cast<std::int32_t>(nssmap[j]);
    maps.ssdecn.assign(ssdecn.begin(), ssdecn.begin() + std::max(ssdcsk, 0));
    if (maps.ssdecn.empty()) maps.ssdecn = {0};
    // The maps themselves serve only an argument read through a subset.
    if (std::all_of(maps.nssmap.begin(), maps.nssmap.end(), [](std::int32_t v) { return v == 0; })) return maps;
    const auto& ssmp = memory::jwinc6.ssmp.values();
    maps.ssmp.assign(ssmp.begin(), ssmp.begin() + std::min<std::int64_t>(memory::jwinc6.dssmp,
                                                                         static_cast<std::int64_t>(ssmp.size())));
    maps.ssmpst = model_tables::ss.ssmpst.values();
    maps.ssios = model_tables::ss.ssios.values();
    if (maps.ssmp.empty()) maps.ssmp = {0};
    if (maps.ssmpst.empty()) maps.ssmpst = {0};
    if (maps.ssios.empty()) maps.ssios = {0};
    return maps;
}

// Whether p is one of the one-element dummies that the callbacks leave in
// the 8-byte members the model does not set.
bool double_dummy(const double* p) {
    auto& m = base::kybas1;
    for (const double* d : {m.tempda1.data(), m.tempda2.data(), m.tempda3.data(), m.tempda4.data(),
                            m.tempda5.data(), m.tempda6.data(), m.tempda7.data()}) {
        if (p == d) return true;
    }
    return p == nullptr;
}

}  // namespace

void kyutp4(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
            base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) {
    BRANTEL_CALLINFO("KYUTP4");
    model::kyutp(csno, cvrp, cvdp, errmes);
    model_tables::kyinitipv3(cvip, errmes);
    model_tables::kyinitcp(cscp, errmes);
}

void kyrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const read_arguments& rdargsetno, const read_arguments& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, std::string& txoo, std::string& errmes) {
    BRANTEL_CALLINFO("KYRDPCU");
    using model_tables::cs;
    using model_tables::st;

    // ---- the kind of file
    txoo = "   ";
    bool hacase = false;
    if (filetype == "h") {
        hacase = true;
    } else if (filetype != "t") {
        stop(errmes, "E-Unexpected FileType: " + std::string(filetype));
    }

    // ---- the storage
    if (csno < 1 || csno > cs.numcs) stop(errmes, "E - csno out of range");
    base::tpcsvcrpointers cvrp;
    base::tpcsvcdpointers cvdp;
    base::tpcsvcipointers cvip;
    base::tpcscpointers cscp;
    if (actp == "cs") {
        if (!cs.csisallocated(csno)) model::kyal1c(csno, errmes);
        model::kyctp(csno, cvrp, cvdp, cvip, cscp, errmes);
    } else if (actp == "uc") {
        kyutp4(csno, cvrp, cvdp, cvip, cscp, errmes);
    } else {
        stop(errmes, "E-Unexpected ACTP: " + std::string(actp));
    }
    std::int32_t pointerdim = 1;
    kyptrdim("cs", csno, pointerdim, errmes);

    // ---- per argument: where the data go and how many come from the file
    const std::int32_t nind = cs.csnind(csno);
    if (nind > 7) stop(errmes, "E-MMCSARG too small");
    headers::dim15 dimarray = headers::ones15();
    headers::dim15 stposarray = headers::ones15();
    headers::dim15 hmtoreadarray = headers::ones15();
    headers::dim15 nssmap{};
    std::vector<int> ssdecn(dssdecn, 0);
    int ssdcsk = 0;
    for (int j = 1; j <= nind; ++j) {
        const std::size_t k = static_cast<std::size_t>(j - 1);
        const std::int32_t fullargsetno = cs.csstn(cs.csstnp(csno) + j - 1);
        dimarray[k] = cs.csdim(csno)(j);
        if (rdargeltno[k] != 0) {
            // the element number counts in the coefficient's own set
            hmtoreadarray[k] = 1;
            stposarray[k] = rdargeltno[k];
            continue;
        }
        const std::int32_t readset = rdargsetno[k];
        hmtoreadarray[k] = readset >= 1 && readset <= st.numst ? st.ssz(readset) : 0;
        bool answer = false;
        int level = 0;
        const int usable = std::clamp<int>(model_tables::ss.numss, 0, model_tables::ss.ssltsn.size());
        model_tables::fhsmis(readset, fullargsetno, !doingpostsim, usable, model_tables::ss.ssltsn.values(),
                             model_tables::ss.ssbgsn.values(), answer, level, "DSSDECN", ssdcsk, ssdecn, errmes);
        if (!answer || readset < 1 || readset > st.numst) {
            base::zv_to_out_n("t", 0, "RDArgSetNo set is \"", set_name(readset), "\" ", std::to_string(readset),
                              ", CS set is \"", set_name(fullargsetno), "\" ", std::to_string(fullargsetno));
            stop(errmes, "E-Expect subset");
        }
        ssdcsk += level;
        nssmap[k] = st.sttp(readset) == 'n' ? level : -level;
    }

    // ---- the pointer rank through which the reader addresses the storage
    if (hacase && (pointerdim < 1 || pointerdim > 8)) stop(errmes, "E-Expect NIND at most 7");
    if (!hacase && cs.cstp(csno) == 's' && pointerdim != 1) {
        stop(errmes, "E-Expect PointerDim=1 when are reading into char");
    }
    if (!hacase && (pointerdim < 1 || pointerdim > 10)) stop(errmes, "E-Not implemented for NIND>10 [text case]");

    // ---- the memory type
    headers::v3_target target;
    model_tables::real_view rv;
    model_tables::double_view dv;
    model_tables::int_view iv;
    const char type = cs.cstp(csno);
    if (type == 'r' || type == 'i') {
        model_tables::flatten_ptr_array(cvrp, cvdp, cvip, rv, dv, iv, pointerdim);
    }
    // Updated values are held in 8-byte reals only where the model gives
    // such storage; its update routines work on 4-byte arrays.
    const bool intodouble = base::kybas1.usedoublec && (actp != "uc" || !double_dummy(dv.first));
    if (type == 'r' && intodouble) {
        target.readintodouble = true;
        target.doublearr = span_of(dv);
    } else if (type == 'r') {
        target.readintosingle = true;
        target.singlearr = span_of(rv);
    } else if (type == 'i') {
        target.readintoint = true;
        target.intarr = span_of(iv);
    } else if (type == 's') {
        target.readintochar = true;
        // The character store runs on past this coefficient: hand the reader
        // only the coefficient's own characters.
        std::int64_t count = cs.cschlen(csno);
        for (const std::int64_t d : dimarray) count *= std::max<std::int64_t>(d, 0);
        const std::span<char> chars = span_of(cscp.pcvalues1);
        target.chararr = chars.first(static_cast<std::size_t>(std::clamp<std::int64_t>(
            count, 0, static_cast<std::int64_t>(chars.size()))));
        target.lenstringsinmemory = cs.cschlen(csno);
        target.lenstringstoread = cs.cschlen(csno);
    } else {
        stop(errmes, "E-What is happening here?");
    }

    if (!hacase) {
        // ---- text data file: the checks of the call, then the reader
        std::int64_t total = 0;
        for (std::size_t k = 0; k < 7; ++k) total += nssmap[k] < 0 ? -nssmap[k] : nssmap[k];
        if (total > dssdecn) {
            base::zv_to_out_n("t", 0, "DimSSMPSK=", std::to_string(dssdecn), ", Number of subset maps is ",
                              std::to_string(total));
            stop(errmes, "E-DimSSMPSK in KYRDPCU is too small");
        }
        // The chain entries: the start of each map in the subset-map store,
        // or for an intertemporal read set the subset numbers themselves.
        std::vector<std::int64_t> ssmpsk(dssdecn, 0);
        const auto& ssmpst = model_tables::ss.ssmpst;
        std::int64_t mapsk = 0;
        for (std::size_t j = 0; j < 7; ++j) {
            const std::int64_t steps = nssmap[j] < 0 ? -nssmap[j] : nssmap[j];
            for (std::int64_t k = mapsk; k < mapsk + steps; ++k) {
                const int d = ssdecn[static_cast<std::size_t>(k)];
                if (nssmap[j] > 0) {
                    if (d < 1 || d > ssmpst.size()) stop(errmes, "E-Subset declaration out of range");
                    ssmpsk[static_cast<std::size_t>(k)] = ssmpst(d) - 1;
                } else {
                    ssmpsk[static_cast<std::size_t>(k)] = d;
                }
            }
            mapsk += steps;
        }
        std::array<std::int32_t, 15> chains{};
        for (std::size_t j = 0; j < chains.size(); ++j) chains[j] = static_cast<std::int32_t>(nssmap[j]);
        const text_data::tricss_subsets maps = model_subset_maps(chains, ssmpsk);
        text_data::array_transfer t = model_array_transfer("r", readunit, nind, dimarray, stposarray, hmtoreadarray);
        t.arrays.usesinglearray = target.readintosingle;
        t.arrays.singlearray = target.singlearr;
        t.arrays.usedoublearray = target.readintodouble;
        t.arrays.doublearray = target.doublearr;
        t.arrays.useintarray = target.readintoint;
        t.arrays.intarray = target.intarr;
        t.arrays.usechararray = target.readintochar;
        t.arrays.chararray = target.chararr;
        t.arrays.lenstringsinmemory = target.readintochar ? target.lenstringsinmemory : 1;
        t.arrays.charstpos = 1;
        t.arrays.lenstringstoreadorwrite = target.readintochar ? target.lenstringstoread : 1;
        t.dftopt = "   ";
        t.datsep = ",";
        t.mcprow = 0;
        t.neltx = false;
        t.usesei = false;
        t.csname = "";
        t.setnoarray.fill(1);
        t.eltnoarray.fill(1);
        t.report = report;
        bool doneok = false;
        text_data::rwrictxss(t, maps, doneok, errmes);
        if (!doneok) stop(errmes, "E-Error from RWRI[C]TXSS", base::user_err_id);
        txoo = t.dftopt;
        return;
    }

    // ---- Header Array file: read, then check the header's labelling
    const headers::subset_maps maps = store_maps(nssmap, ssdecn, ssdcsk);
    std::string lname(1024, ' ');
    std::int32_t numdimonfile = 0;
    headers::tphasetandeltinfo setandeltinfo;
    headers::tphabasicinfo basicinfo;
    headers::getv3hacess(readunit, header, dimarray, target, stposarray, hmtoreadarray, maps, report, lname,
                         numdimonfile, true, setandeltinfo, basicinfo, errmes);
    bool ok = true;
    const std::span<const std::int64_t> rssz(hmtoreadarray.data(), 7);
    kycse(chstel, header, csno, rdargsetno, rdargeltno, rssz, setandeltinfo, basicinfo, ok, errmes);
}

}  // namespace data
