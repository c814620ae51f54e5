// The file half of kyondf up to the point where files are opened: each name
// is formed by its rule and claimed, so that a clash is found before anything
// is created.
#include "run_files/run_file_names.h"

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "input/statement_queries.h"
#include "run_files/kyondf_messages.h"

namespace run_files {

namespace fs = std::filesystem;

namespace {

using namespace kyondf_detail;

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (suffix.size() > text.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        if (base::to_lower_ascii(tail[k]) != base::to_lower_ascii(suffix[k])) return false;
    }
    return true;
}

// Two names of one file: the same file on disk, or the same full path.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    if (fs::exists(a, ec1) && fs::exists(b, ec2)) {
        std::error_code ec;
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    std::error_code ec;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return pa == pb;
}

// A character value of a statement; found false when it is absent.
std::string statement_value(std::string_view keywd, int wrdno, bool& found, input::zvcm_module& cm,
                            std::string& errmes) {
    std::string cval;
    std::int32_t ival = 0;
    float rval = 0.0F;
    input::cmpsc(keywd, "c", wrdno, found, cval, ival, rval, cm, errmes);
    return trimmed(cval);
}

// "<cmf>" replaced by the Command file's root (a name with the key and no
// root stops the run), then `suffix` removed from the end.
std::string file_statement_name(std::string value, std::string_view suffix, bool cmrtok, std::string_view cmroot,
                                std::string& errmes) {
    input::zvreps("cmf", cmrtok, cmroot, value, errmes);
    value = trimmed(value);
    if (!suffix.empty()) files::zvomsf(value, suffix, errmes);
    return trimmed(value);
}

// A name that a run derives from a stem: what it adds and the file it names.
struct derived_name {
    std::string_view suffix, what;
};

// The names derived from the Solution file's stem, the longest first.
constexpr derived_name solution_stem_names[] = {
    {"-assert-arith-fail.har", "Assert Fail file"},
    {"-DumpCUV.har", "DumpCUVAllSteps file"},
    {".sl4", "Solution file"},
    {".slc", "SLC file"},
    {".udc", "UDC file"},
    {".avc", "AVC file"},
    {".xac", "Extrapolation Accuracy file"},
    {".ewk", "EWK work file"},
    {".uwk", "UWK work file"},
    {".swk", "SWK work file"},
    {".pwk", "PWK work file"},
    {".rdt", "RDT file"},
    {".dwk", "DWK work file"},
    {".iwk", "IWK work file"},
    {".pn0", "PNS work file"},
    {".en0", "ENS work file"},
    {".aal", "AAL file"},
    {".cdk", "CND work file"},
    {".css", "Current Step Subtotals work file"},
};
// The names derived from the Command file's root when the run does not
// simulate.
constexpr derived_name command_root_names[] = {
    {"-assert-arith-fail.har", "Assert Fail file"},
    {".rdt", "RDT file"},
};

// Stops the run (user error) when one of the names derived from stem cannot
// be made: its name within its folder longer than a file system takes, or
// its full name longer than the program takes. whose says where the stem
// comes from, fix what the user can do about it.
void refuse_underivable_names(std::string_view stem, std::string_view whose, std::span<const derived_name> derived,
                              std::string_view fix, std::string& errmes) {
    for (const derived_name& d : derived) {
        const std::string name = std::string(stem) + std::string(d.suffix);
        const std::size_t slash = name.rfind('/');
        const std::size_t leaf = slash == std::string::npos ? name.size() : name.size() - slash - 1;
        std::string limit;
        if (leaf > llleaf) {
            limit = "its name within its folder would have " + std::to_string(leaf) + " bytes, and a file's name" +
                    std::string(nl) + "  may have at most " + std::to_string(llleaf) + ".";
        } else if (name.size() > llname) {
            limit = "its full name would have " + std::to_string(name.size()) + " characters, and a full file name" +
                    std::string(nl) + "  may have at most " + std::to_string(llname) + ".";
        } else {
            continue;
        }
        say(std::string(nl) + " %% The " + std::string(d.what) + " of this run is named after" + std::string(nl) +
            "  " + std::string(whose) + ": \"" + name + "\"," + std::string(nl) + "  but " + limit);
        say(" " + std::string(fix));
        stop(errmes, "E-Derived file name too long: " + std::string(d.what));
        return;
    }
}

}  // namespace

void reset_run_outputs() { run_outputs = run_outputs_record{}; }

std::string with_suffix(std::string_view name, std::string_view suffix) {
    const std::string n = trimmed(name);
    return ends_with_ignoring_case(n, suffix) ? n : n + std::string(suffix);
}

void claim_output_name(std::string_view name, std::string_view what, std::string& errmes) {
    const std::string n = trimmed(name);
    std::string other = files::input_use_of(n);
    // The LOG file is open already: a new file of its name would replace it.
    const std::string logfil = trimmed(base::zvbas1_variables.logfil);
    if (other.empty() && !logfil.empty() && same_file(logfil, n)) other = "the LOG file";
    if (other.empty()) {
        for (const auto& [claimed, use] : run_outputs.claimed) {
            if (same_file(claimed, n)) {
                // The same output written again (the subtotal definitions
                // gathered again for a later run of the simulation) is no
                // clash.
                if (use == "the " + std::string(what)) return;
                other = use;
                break;
            }
        }
    }
    if (!other.empty()) {
        say(std::string(nl) + " %% The " + std::string(what) + " would be \"" + n + "\"," + std::string(nl) +
            "    which is also " + other + " of this run." + std::string(nl) +
            "    Please give one of them another name.");
        stop(errmes, "E-File name clash: " + n);
        return;
    }
    run_outputs.claimed.emplace_back(n, "the " + std::string(what));
    // The run's own work files are not outputs: a file of such a name is
    // not kept aside for the user.
    if (what.ends_with("work file") || what == "RDT file") files::note_work_file(n);
}

void kyondf_names(const run_file_facts& facts, run_file_names& names, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    names = run_file_names{};
    if (!facts.iscmdf) {
        // Without a Command file the run has no equations and no simulation;
        // its Display file is asked for when it is opened.
        return;
    }
    bool cmrtok = false;
    std::string cmroot;
    int lcmrot = 0;
    files::kycmrt2(facts.cmdfil, cmrtok, cmroot, lcmrot, errmes);
    cmroot = trimmed(cmroot);
    bool found = false;

    // ---- the refused "BCV file" statement
    statement_value("BCV file =", 4, found, cm, errmes);
    if (found) {
        say("%% BCV files are no longer produced so \"BCV file =\"" + std::string(nl) +
            "    statements are no lonber allowed on a Command file." + std::string(nl) +
            "     Please delete that statement.");
        stop(errmes, "E-BCV files no longer produced");
        return;
    }

    // ---- Equations file, existing or new, and the model identity
    if (facts.pgdoeq) {
        const std::string use_eq = statement_value("use equations file", 4, found, cm, errmes);
        if (found) {
            if (!facts.pgdms) {
                say(std::string(nl) + " %% This program is not capable of doing simulations" + std::string(nl) +
                    " (perhaps because there are no UPDATE statements in the model),   so cannot use Equations "
                    "file. " + std::string(nl) + "  You must use Nebru for simulations.");
                stop(errmes, "E-Cannot do sim so cannot use Eq file");
                return;
            }
            const std::string base_name = file_statement_name(use_eq, ".eq4", cmrtok, cmroot, errmes);
            names.eqsfil = cut(with_suffix(base_name, ".eq4"));
            files::register_input_file(names.eqsfil, "the existing Equations file");
            statement_value("use bcv file", 4, found, cm, errmes);
            if (found) {
                say("%% Sorry, \"use bcv file\" no longer supported." + std::string(nl) +
                    "   It was replaced in Release 10 by \"use slc file\".");
                stop(errmes, "E-Use BCV file no longer supported");
                return;
            }
            const std::string use_slc = statement_value("use slc file", 4, found, cm, errmes);
            const std::string slc_base = found ? file_statement_name(use_slc, ".slc", cmrtok, cmroot, errmes) : base_name;
            names.bcvfil = cut(with_suffix(slc_base, ".slc"));
            files::register_input_file(names.bcvfil, "the existing SLC file");
            names.usoebc = true;
        } else {
            const std::string eq = statement_value("equations file =", 4, found, cm, errmes);
            if (found && !facts.isslave) {
                names.svef = true;
                names.eqsfil = cut(with_suffix(file_statement_name(eq, ".eq4", cmrtok, cmroot, errmes), ".eq4"));
                claim_output_name(names.eqsfil, "Equations file", errmes);
            }
            std::int32_t ival = 0;
            float rval = 0.0F;
            names.model = statement_value("model =", 3, found, cm, errmes).substr(0, 8);
            std::string cval;
            input::cmpsc("version =", "i", 3, found, cval, ival, rval, cm, errmes);
            names.vers = found ? ival : 1;
            int cmno = 0;
            input::cmgnck("identifier =", cmno, cm, errmes);
            if (cmno > 0) {
                // The stored text after "identifier = " up to the final ";".
                const std::string text = cm.statement(cmno);
                std::string id = text.size() > 15 ? text.substr(13, text.size() - 15) : std::string();
                names.modid = trimmed(id.substr(0, 60));
            }
        }
        if (names.svef && names.eqsfil.size() <= 4) {
            stop(errmes, "E-EWK length error", base::prog_err_id);
            return;
        }
        if (names.svef) names.ewkfil = cut(names.eqsfil.substr(0, names.eqsfil.size() - 4) + ".ewk");
    }

    // ---- Solution file
    if (!facts.pgdsim) {
        names.doslc = false;
    } else {
        std::string sln;
        if (facts.isslave) {
            sln = trimmed(facts.thisslavesolutionfile);
        } else {
            const std::string value = statement_value("solution file =", 4, found, cm, errmes);
            if (found) {
                sln = file_statement_name(value, ".sl4", cmrtok, cmroot, errmes);
            } else if (cmrtok) {
                sln = cmroot;
            } else {
                say(std::string(nl) + " %% Solution file name has not been specified." + std::string(nl) +
                    " (Put a statement of the form" + std::string(nl) + "  \"solution file = <file_name> ;\"" +
                    std::string(nl) + " in your Command file.)");
                say("(Alternatively, change Command file name suffix to \".CMF\"." + std::string(nl) +
                    " Then Solution file will be given same name as Command file.)");
                stop(errmes, "E-Solution file name not specified");
                return;
            }
        }
        const std::string sl4 = with_suffix(sln, ".sl4");
        if (!facts.isslave && found) {
            refuse_underivable_names(sl4.substr(0, sl4.size() - 4), "the Solution file's name", solution_stem_names,
                                     "Please give the Solution file a shorter name and rerun this.", errmes);
        } else if (!facts.isslave) {
            refuse_underivable_names(sl4.substr(0, sl4.size() - 4), "the Command file's name, as the Solution file is",
                                     solution_stem_names,
                                     "Please give the Command file a shorter name, or name the Solution file" +
                                         std::string(nl) + "  (\"solution file = <file_name> ;\"), and rerun this.",
                                     errmes);
        }
        names.slnfil = cut(sl4);
        names.stem = names.slnfil.substr(0, names.slnfil.size() - 4);
        claim_output_name(names.slnfil, "Solution file", errmes);
    }

    // ---- SLC, UDC, AVC and CVL decisions
    names.doslc = facts.pgdsim;
    if (!facts.isslave) {
        if (names.doslc) {
            bool keep = !names.delnewslc;
            input::cmpyn("slc file", keep, "Will produce SLC file", "Will not produce SLC file", cm, errmes);
            names.delnewslc = !keep;
        }
        if (facts.pgdsim) {
            if (facts.udcsetcommandline) {
                say("[Will produce UDC file (command line).]");
                names.wrudc = true;
            } else {
                input::cmpyn("udc file", names.wrudc, "Will produce UDC file", "Will not produce UDC file", cm, errmes);
            }
            input::cmpyn("avc file", names.wravc, "Will produce AVC file", "Will not produce AVC file", cm, errmes);
            // The averages are read back from the new SLC file at the end of
            // the run, so an SLC file that is given up ("slc file = no ;")
            // cannot serve: refused here rather than after the simulation.
            if (names.wravc && !(names.doslc && !names.delnewslc && names.wrudc)) {
                if (names.doslc && names.delnewslc) {
                    say(std::string(nl) + " %% \"AVC file = yes ;\" needs the SLC file that \"slc file = no ;\" gives up.");
                }
                say(std::string(nl) + " %% Can only write AVC file if producing both SLC and UDC files." +
                    std::string(nl));
                stop(errmes, "E-AVC/SLC/UDC problem");
                return;
            }
        }
        std::string cvl = statement_value("CVL file =", 4, found, cm, errmes);
        names.wrcvl = found;
        if (found && cvl.size() == 3 && base::to_lower_ascii(cvl[0]) == 'y' && base::to_lower_ascii(cvl[1]) == 'e' &&
            base::to_lower_ascii(cvl[2]) == 's') {
            cvl = "<cmf>";
        }
        if (names.wrcvl && facts.pgdsim) {
            say(std::string(nl) + " Ignoring request to write CVL file since are doing simulation." + std::string(nl));
            names.wrcvl = false;
        }

        // ---- their names, in the order they are opened
        if (names.wrcvl) {
            names.cvlfil = cut(file_statement_name(cvl, ".cvl", cmrtok, cmroot, errmes) + ".cvl");
            claim_output_name(names.cvlfil, "CVL file", errmes);
        }
        if (names.doslc) {
            names.slcfil = cut(names.stem + ".slc");
            if (names.usoebc && same_file(names.slcfil, names.bcvfil)) {
                say(std::string(nl) + " %% You are using an old SLC file which has the same name" + std::string(nl) +
                    "   as the one you are about to create. Please change " + std::string(nl) +
                    "          one of these names.");
                stop(errmes, "E-Old/new SLC name clash");
                return;
            }
            claim_output_name(names.slcfil, "SLC file", errmes);
        }
        if (names.wrudc) {
            names.udcfil = cut(names.stem + ".udc");
            claim_output_name(names.udcfil, "UDC file", errmes);
        }
        if (names.wravc) {
            names.avcfil = cut(names.stem + ".avc");
            claim_output_name(names.avcfil, "AVC file", errmes);
        }
    }

    // ---- EWK, UWK, XAC, SWK and PWK
    if (facts.pgdsim) {
        names.ewkfil = cut(names.stem + ".ewk");
        names.uwfil = cut(names.stem + ".uwk");
        if (facts.extrap || base::kydebg.on(1)) {
            bool asked = false;
            char answer = 'n';
            input::cmpsoc("extrapolation accuracy file =", 5, "yn", asked, answer, cm, errmes);
            if (asked && answer == 'y') {
                names.wrslx = true;
                names.slxfil = cut(names.stem + ".xac");
                claim_output_name(names.slxfil, "Extrapolation Accuracy file", errmes);
            }
        }
        names.swkfil = cut(names.stem + ".swk");
        if (!facts.isslave) claim_output_name(names.swkfil, "SWK work file", errmes);
        if (!facts.isslave) {
            names.pwkfil = cut(names.stem + ".pwk");
            claim_output_name(names.pwkfil, "PWK work file", errmes);
        }
    }

    // ---- Display file
    if (facts.pgdods && !names.usoebc && !facts.isslave) {
        const std::string value = statement_value("display file =", 4, found, cm, errmes);
        if (found) {
            std::string dsp = value;
            input::zvreps("cmf", cmrtok, cmroot, dsp, errmes);
            names.dspfil = cut(trimmed(dsp));
        } else if (cmrtok) {
            names.dspfil = cut(cmroot + ".dis");
        } else {
            say(std::string(nl) + " %% Display file name has not been specified." + std::string(nl) +
                " (Put a statement of the form" + std::string(nl) + "  \"display file = <file_name> ;\"" +
                std::string(nl) + " in your Command file.)");
            say("(Alternatively, change Command file name suffix to \".CMF\"." + std::string(nl) +
                " Then Display file will be given same root name as the Command file.)");
            stop(errmes, "E-Display file name not specified");
            return;
        }
        claim_output_name(names.dspfil, "Display file", errmes);
    }

    // ---- RDT and Assert Fail files
    if (facts.pgdsim) {
        names.rdtfil = cut(names.stem + ".rdt");
    } else if (cmrtok) {
        if (!facts.isslave) {
            refuse_underivable_names(cmroot, "the Command file's name", command_root_names,
                                     "Please give the Command file a shorter name and rerun this.", errmes);
        }
        names.rdtfil = cut(cmroot + ".rdt");
    } else {
        // A temporary name, created empty and exclusively, so it is the run's own.
        files::zvtmpn(".rdt", names.rdtfil, errmes);
        names.rdtfil = trimmed(names.rdtfil);
    }
    claim_output_name(names.rdtfil, "RDT file", errmes);

    std::string part = "-assert-arith-fail";
    if (facts.isslave) {
        if (facts.thisslavekmstsl == 2 || facts.thisslavekmstsl == 3) {
            part += "-ms" + std::to_string(facts.thisslavekmstsl);
        } else {
            stop(errmes, "E-Unexpected ThisSlaveKMSTSL value", base::prog_err_id);
            return;
        }
    }
    std::string base_name = names.rdtfil;
    if (ends_with_ignoring_case(base_name, ".rdt") && base_name.size() > 4) base_name.resize(base_name.size() - 4);
    std::size_t l = std::max<std::size_t>(trimmed(base_name).size(), 1);
    if (l + part.size() > 508) l = 508 - part.size();
    base_name.resize(l, ' ');
    names.assertfailfilename = base_name + part + ".har";
    claim_output_name(names.assertfailfilename, "Assert Fail file", errmes);

    // ---- DWK, IWK, the subinterval rule, PNS, ENS, AAL
    const std::string method = facts.method + "     ";
    if (method.compare(0, 5, "gragg") == 0 || method.compare(0, 5, "midpt") == 0) {
        names.dwkfil = cut(names.stem + ".dwk");
        claim_output_name(names.dwkfil, "DWK work file", errmes);
    }
    if (facts.pgdsim && (facts.nsint > 1 || facts.autacc || facts.rnwterrend) && !facts.isslave) {
        names.iwkfil = cut(names.stem + ".iwk");
        claim_output_name(names.iwkfil, "IWK work file", errmes);
    }
    names.nsint = (!facts.extrap && method.compare(0, 4, "path") != 0) ? 1 : facts.nsint;
    if (facts.nsubto > 0 && !facts.isslave) {
        if (facts.autacc || names.nsint > 1) {
            names.pnsfil = cut(names.stem + ".pn0");
            claim_output_name(names.pnsfil, "PNS work file", errmes);
        }
        names.ensfil = cut(names.stem + ".en0");
        claim_output_name(names.ensfil, "ENS work file", errmes);
    }
    if (facts.autacc && facts.pgdsim) {
        names.aalfil = cut(names.stem + ".aal");
        claim_output_name(names.aalfil, "AAL file", errmes);
    }

    // ---- CND name, Current Step Subtotals, DumpCUVAllSteps
    if (facts.pgdsim) names.cndwkfil = cut(names.stem + ".cdk");
    if (facts.pgdocp && facts.pgdsim) {
        names.cstsfil = cut(names.stem + ".css");
        claim_output_name(names.cstsfil, "Current Step Subtotals work file", errmes);
    }
    if (!facts.isslave && base::kydebg.on(248)) {
        std::string dump_base = facts.pgdsim ? names.stem : trimmed(facts.cmdfil);
        if (!facts.pgdsim && ends_with_ignoring_case(dump_base, ".cmf")) dump_base.resize(dump_base.size() - 4);
        if (dump_base.empty()) dump_base = " ";
        names.dumpcuvallstepsfile = cut(dump_base + "-DumpCUV.har");
        claim_output_name(names.dumpcuvallstepsfile, "DumpCUVAllSteps file", errmes);
    }
}

}  // namespace run_files
