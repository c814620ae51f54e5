// kyface: the accuracy face numbers and the low-accuracy stop. See
// accuracy_faces.h.
#include "multistep/accuracy_faces.h"

#include <array>
#include <cmath>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/kybas1.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/str.h"
#include "multistep/multistep_support.h"

namespace multistep {

namespace {

// Weighs the counts of agreed figures into an average, looks that up in a score table, and acts on
// the resulting marks. kyface gets the variables' and the data's marks from accuracy_face_number,
// prints them, holds them against the command-line minimums through test_minimum, and last decides
// whether to stop. A mark of -1 passes through these steps as "no number", so each step tests for
// it. A postponed stop is recorded in kylowacc and carried out by a later "veryend" call.
constexpr std::string_view faces_routine = "KYFACE";
// The word as the messages show it, between double-quote characters.
constexpr std::string_view quoted_face = "\"face\"";

// Mode "t" and unit 0 are fixed here, so the face lines do not follow the mode and unit that
// kywoas chooses for its own summary lines.
void face_say(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

std::string digits(std::int32_t value) { return base::s2c(base::str_from_int(value)); }

// The smallest score of each face number 1 .. 10; a score below the first is 0.
constexpr std::array<std::int32_t, 10> lowest_score_of_face{9, 17, 25, 33, 40, 46, 51, 55, 58, 60};

// A face number below a command-line minimum ends the run.
void test_minimum(bool set, std::int32_t minimum, std::int32_t face, std::string_view which,
                  std::string_view minimum_name, std::string& errmes) {
    // A face of -1 has nothing to compare and passes, while 0 is a real mark and can fail. The
    // minimum itself is good enough: with a minimum of 5, a face of 5 passes and 4 stops the run.
    if (!set || face < 0 || face >= minimum) return;
    face_say(std::string(which) + "FaceNo=" + digits(face) + " is less than " + std::string(minimum_name) + "=" +
             digits(minimum));
    detail::stop(faces_routine, errmes,
                 "E-" + std::string(which) + "FaceNo less than " + std::string(minimum_name), base::user_err_id);
}

}  // namespace

std::int32_t accuracy_face_number(std::span<const std::int32_t> npfig, std::int32_t machf, std::string& errmes) {
    // The negative test must stand on its own: -1 cast to size_t and increased by 1 wraps to 0,
    // which a span of any size would satisfy.
    if (machf < 0 || npfig.size() < static_cast<std::size_t>(machf) + 1) {
        detail::stop(faces_routine, errmes, "E-MMFIG to small", base::prog_err_id);
    }
    // The average figures, in 4-byte reals.
    float weighted = 0.0F;
    float counted = 0.0F;
    // Results that agree to 0 figures add nothing to weighted but still raise counted, so they
    // pull the average down. Three results at 4 figures and one at 3 give 15 / 4 = 3.75.
    for (std::int32_t f = 0; f <= machf; ++f) {
        const auto count = npfig[static_cast<std::size_t>(f)];
        weighted += static_cast<float>(f) * static_cast<float>(count);
        counted += static_cast<float>(count);
    }
    // Without this return an empty distribution would divide 0 by 0 and hand lround a NaN.
    if (counted == 0.0F) return -1;
    const float average = weighted / counted;
    const auto score = static_cast<std::int32_t>(std::lround(10.0F * average));
    if (score > 60) detail::stop(faces_routine, errmes, "E-ScoreDeterminingFaceNo too large", base::prog_err_id);
    // Counts the table entries that the score reaches. An average of 3.75 scores 38, which reaches
    // 9, 17, 25 and 33 but not 40, so the face is 4. Testing face < 10 first keeps a score of 60,
    // which reaches the last entry, from reading past the table.
    std::int32_t face = 0;
    while (face < 10 && score >= lowest_score_of_face[static_cast<std::size_t>(face)]) ++face;
    return face;
}

void kyface(std::string_view whencalled, char kase, std::int32_t nmstsl, bool autacc, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmfig, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, std::string& errmes) {
    static const base::CallName name{"KYFACE"};
    base::CallInfoScope scope(name);
    if (nmstsl != 3) return;

    // The end of a run whose accuracy was found too low on the way.
    if (whencalled == "veryend") {
        // This branch comes before the checks of kase and machf, so the case and the distributions
        // passed with "veryend" play no part. Switch 171 lets a run go on past a low subinterval,
        // hence the wording for several subintervals.
        const bool each = base::kydebg.on(171);
        const std::string word1 = each ? "one" : "the final";
        const std::string word2 = each ? "each" : "the final";
        face_say("\\\\n %% Stopping with a fatal error since accuracy\\\\n  was too low at the end of " + word1 +
                 " subinterval.");
        face_say(" Check the " + std::string(quoted_face) + " numbers and the accuracy summaries\\\\n  at the end of " +
                 word2 + " subinterval.");
        detail::stop(faces_routine, errmes, "E-Accuracy too low", base::user_err_id);
        return;
    }

    if (kase != 'b' && kase != 'v' && kase != 'd') {
        detail::stop(faces_routine, errmes, "E-Unexpected CASE:" + std::string(1, kase), base::prog_err_id);
    }
    const bool variables = kase == 'b' || kase == 'v';
    const bool data = kase == 'b' || kase == 'd';

    bool attheend = false;
    bool endsubint = false;
    if (whencalled == "endint") {
        // With nsint = 4 and no automatic accuracy, ksint = 4 sets attheend and 1 to 3 set
        // endsubint. Under automatic accuracy all four set endsubint, which judged below turns
        // into no verdict.
        attheend = !autacc && ksint == nsint;
        endsubint = !attheend;
    } else if (whencalled == "end") {
        attheend = true;
    } else {
        detail::stop(faces_routine, errmes, "E-Unexpected WhenCalled:" + std::string(whencalled), base::prog_err_id);
    }

    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    if (mmfig > 20) detail::stop(faces_routine, errmes, "E-LMMFIG too small", base::prog_err_id);
    if (machf > mmfig) detail::stop(faces_routine, errmes, "E-MMFIG to small", base::prog_err_id);

    // An excluded case takes -1 without its span being read, which is why kywoas can pass an empty
    // one.
    const std::int32_t v = variables ? accuracy_face_number(vnpfig, machf, errmes) : -1;
    const std::int32_t d = data ? accuracy_face_number(dnpfig, machf, errmes) : -1;

    const std::string variable_line = "Variable accuracy " + std::string(quoted_face) + " number is " + digits(v) +
                                      " (out of 10).\\\\n";
    const std::string data_line = "Data accuracy " + std::string(quoted_face) + " number is " + digits(d) +
                                  " (out of 10).\\\\n";
    if (v >= 0 && d >= 0) {
        face_say("\\\\n " + variable_line + " " + data_line);
    } else if (v >= 0) {
        face_say("\\\\n " + variable_line);
    } else if (d >= 0) {
        face_say("\\\\n " + data_line);
    }

    // Only the variables' face number (alone or with the data's) can make the
    // accuracy too low; at a subinterval under automatic accuracy it never is.
    const bool judged = attheend || (endsubint && !autacc);
    bool toolow = false;
    if (v >= 0 && d >= 0) {
        // When both numbers exist, either one is enough: v = 8 with d = 3 is too low.
        toolow = judged && (d <= 3 || v <= 3);
    } else if (v >= 0) {
        toolow = judged && v <= 3;
    }

    const auto& b = base::kybas1;
    // The minimums are tested ahead of the return on switch 191, so that switch does not turn them
    // off. They also apply where judged is false.
    test_minimum(b.minvfacesetcommandline, b.minvfaceintcommandline, v, "Var", "MinVFaceIntCommandLine", errmes);
    test_minimum(b.mindfacesetcommandline, b.mindfaceintcommandline, d, "Data", "MinDFaceIntCommandLine", errmes);
    if (whencalled == "end") {
        test_minimum(b.minoallvfacesetcommandline, b.minoallvfaceintcommandline, v, "Var",
                     "MinOALLVFaceIntCommandLine", errmes);
        test_minimum(b.minoalldfacesetcommandline, b.minoalldfaceintcommandline, d, "Data",
                     "MinOALLDFaceIntCommandLine", errmes);
    }

    if (base::kydebg.on(191) || !toolow) return;
    // The postponed path also takes an earlier subinterval when switch 171 is on. Returning
    // normally lets the caller go on: kywoas still prints its data summary after a low variables'
    // face.
    if (attheend || base::kydebg.on(171)) {
        face_say("\\\\n %%WARNING. Accuracy is too low - see the\\\\n    latest " + std::string(quoted_face) +
                 " number(s) and the\\\\n  accuracy summaries just above.");
        face_say("Since this is the last subinterval, will continue to the end\\\\n  to complete all files, but will "
                 "then end with a fatal error.\\\\n");
        kylowacc.programaccuracytoolow = true;
        return;
    }
    face_say("\\\\n %% Stopping because accuracy is too low.\\\\n  Check the latest " + std::string(quoted_face) +
             " number(s) and the\\\\n  accuracy summaries just above.\\\\n");
    detail::stop(faces_routine, errmes, "E-Accuracy too low", base::user_err_id);
}

}  // namespace multistep
