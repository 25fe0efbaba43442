// The schedule against implementations of FSRS-6 from outside the project,
// taken from the npm registry: ts-fsrs (the model's formulas, in TypeScript)
// for the memory states and intervals, and @open-spaced-repetition/binding
// (the reference optimizer, in Rust) for the fit. The packages go once into
// the build folder (TRAINER_NPM_DIR) and are used from there afterwards; a
// machine without node, npm or the registry skips these tests, saying which.
#include "../core/SimulatedLearner.h"
#include "../core/TestHelpers.h"

#include "lesson/Fsrs.h"
#include "lesson/ScheduleFit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fsrs = lesson::fsrs;
using testutil::runCommand;

constexpr const char* kPackages = "ts-fsrs@5.4.2 @open-spaced-repetition/binding@0.5.0";
// The script's exit status when a package is there but does not load here.
constexpr int kCannotLoad = 3;

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Why the reference cannot be had on this machine; nothing when it can.
std::string missingReference() {
    for (const char* tool : {"node", "npm"})
        if (runCommand(std::string("command -v ") + tool + " >/dev/null 2>&1").first != 0)
            return std::string(tool) + " is not installed";
    const std::string dir = TRAINER_NPM_DIR;
    std::filesystem::create_directories(dir);
    // One install for every test and every later run; the lock keeps tests
    // run side by side from installing at once.
    const std::string modules = dir + "/node_modules/";
    const std::string install = "test -f " + quoted(modules + "ts-fsrs/package.json") + " -a -f " +
                                quoted(modules + "@open-spaced-repetition/binding/package.json") +
                                " || timeout 180 npm install --prefix " + quoted(dir) +
                                " --no-audit --no-fund --no-save --loglevel=error " + kPackages;
    const auto [status, output] =
        runCommand("flock " + quoted(dir + "/.lock") + " sh -c " + quoted(install) + " 2>&1");
    if (status != 0)
        return "the npm packages (" + std::string(kPackages) +
               ") could not be installed; is the registry reachable? " + output;
    return {};
}

// Runs the node script on the input; its exit status and standard output.
std::pair<int, std::string> runNode(const testutil::TempDir& dir, const std::string& script,
                                    const std::string& input) {
    testutil::writeBytes(dir.file("reference.cjs"), script);
    testutil::writeBytes(dir.file("input.txt"), input);
    return runCommand("NODE_PATH=" + quoted(std::string(TRAINER_NPM_DIR) + "/node_modules") +
                      " timeout 120 node " + quoted(dir.file("reference.cjs")) + " " +
                      quoted(dir.file("input.txt")) + " 2>&1");
}

#define SKIP_WITHOUT_REFERENCE()                                                                   \
    if (const std::string why = missingReference(); !why.empty()) GTEST_SKIP() << why

std::string parametersLine(const fsrs::Parameters& w) {
    return fsrs::parametersText(w);
}

// One review of a history: the grade and the days since the review before.
struct Step {
    fsrs::Grade grade;
    int days;
};

// "G0 A3 G12": Good, then Again 3 days later, then Good 12 days after that.
std::vector<Step> steps(const std::string& text) {
    std::vector<Step> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(
            {word[0] == 'A' ? fsrs::Grade::Again : fsrs::Grade::Good, std::stoi(word.substr(1))});
    return out;
}

// Every branch of the model: first answers right and wrong, same-day reviews
// after each, successes early, on time and very late, lapses after short
// and long stabilities, difficulty driven to its ceiling and back, and
// stabilities that reach the interval's cap.
const char* const kHistories[] = {
    "G0",
    "A0",
    "G0 G1 G3 G8 G21 G55",
    "A0 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1",
    "A0 G0 G0 G1 G0 G4",
    "G0 A0 A0 G0",
    "G0 G30 A2 G1 G5 A40 G1 G3",
    "G0 G365 G365 A1000 G1",
    "G0 G2 G9 G40 G150 G600 G2000 G6000 G9000 G20000",
    "A0 A2 A2 G2 A2 G2 A2 G2 A2 G2 A2 G2 G7 G20",
    "G0 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1",
    "G0 G0 G0 G0 G0 A0 A0 A0 A0 G1",
};

const char* const kTsFsrsScript = R"js(
const fs = require('fs');
let tsfsrs;
try { tsfsrs = require('ts-fsrs'); } catch (e) { console.log(String(e)); process.exit(3); }
const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
const w = lines[0].split(',').map(Number);
const retentions = [0.7, 0.9, 0.97];
const algorithms = retentions.map((r) => new tsfsrs.FSRSAlgorithm(
  { w, request_retention: r, enable_fuzz: false, enable_short_term: true, maximum_interval: 36500 }));
const out = [];
for (const history of lines.slice(1)) {
  let state = null;
  const row = [];
  for (const word of history.split(' ')) {
    const grade = word[0] === 'A' ? 1 : 3;
    const days = Number(word.slice(1));
    state = algorithms[0].next_state(state, state === null ? 0 : days, grade);
    const intervals = algorithms.map((a) => a.next_interval(state.stability, days));
    row.push([state.stability, state.difficulty, ...intervals].join(' '));
  }
  out.push(row.join(';'));
}
console.log(out.join('\n'));
)js";

// The parameter sets the histories are walked with: the defaults and one far
// from them in every parameter (each formula must read its own w).
const fsrs::Parameters kOtherParameters{0.5, 2.1,  4.0, 15.0, 5.5,  1.2, 2.0, 0.05, 1.3, 0.3, 1.1,
                                        2.2, 0.15, 0.4, 2.1,  0.35, 2.5, 0.8, 0.45, 0.3, 0.4};

TEST(ScheduleReference, MemoryStatesAndIntervalsAgreeWithTsFsrs) {
    SKIP_WITHOUT_REFERENCE();
    const double retentions[] = {0.7, 0.9, 0.97};
    for (const fsrs::Parameters& w : {fsrs::kDefaultParameters, kOtherParameters}) {
        SCOPED_TRACE(parametersLine(w));
        std::string input = parametersLine(w) + "\n";
        for (const char* h : kHistories)
            input += std::string(h) + "\n";
        testutil::TempDir dir;
        const auto [status, output] = runNode(dir, kTsFsrsScript, input);
        if (status == kCannotLoad) GTEST_SKIP() << "ts-fsrs does not load here: " << output;
        ASSERT_EQ(status, 0) << output;
        std::istringstream lines(output);
        for (const char* history : kHistories) {
            SCOPED_TRACE(history);
            std::string line;
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream cells(line);
            fsrs::MemoryState state;
            bool first = true;
            for (const Step& step : steps(history)) {
                state = first ? fsrs::firstState(w, step.grade)
                              : fsrs::nextState(w, state, step.days, step.grade);
                first = false;
                std::string cell;
                ASSERT_TRUE(std::getline(cells, cell, ';'));
                std::istringstream numbers(cell);
                double s = 0, d = 0;
                int interval[3] = {};
                numbers >> s >> d >> interval[0] >> interval[1] >> interval[2];
                // ts-fsrs rounds each step's figures to 8 decimals, and over a long
                // history the roundings add up to a few parts in 10^7.
                EXPECT_NEAR(state.stability, s, 1e-6 * std::max(1.0, s));
                EXPECT_NEAR(state.difficulty, d, 1e-6);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(fsrs::intervalDays(w, state.stability, retentions[i]), interval[i])
                        << "retention " << retentions[i] << ", S " << state.stability;
            }
        }
    }
}

const char* const kOptimizerScript = R"js(
const fs = require('fs');
let binding;
try { binding = require('@open-spaced-repetition/binding'); } catch (e) {
  console.log(String(e)); process.exit(3);
}
const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
const ours = lines[0].split(',').map(Number);
const train = [], heldOut = [];
for (const line of lines.slice(1)) {
  const [set, history] = line.split('|');
  const reviews = history.split(' ').map((r) => {
    const [rating, days] = r.split(':').map(Number);
    return new binding.FSRSBindingReview(rating, days);
  });
  (set === 'T' ? train : heldOut).push(new binding.FSRSBindingItem(reviews));
}
(async () => {
  const reference = await binding.computeParameters(train, { enableShortTerm: true, numRelearningSteps: 1 });
  const evaluate = (w) => new binding.FSRSBinding(w).evaluate(heldOut);
  const a = evaluate(ours), b = evaluate(reference);
  console.log(reference.join(','));
  console.log(a.logLoss + ' ' + a.rmseBins);
  console.log(b.logLoss + ' ' + b.rmseBins);
})().catch((e) => { console.log(String(e)); process.exit(1); });
)js";

// The optimizer's input: every predicted review as the history up to it,
// marked T before the held-out day and H from it on.
std::string optimizerInput(const lesson::ReviewHistories& h, int heldOutFrom,
                           const fsrs::Parameters& ours) {
    std::string input = parametersLine(ours) + "\n";
    for (std::size_t k = 0; k < h.items(); ++k) {
        std::string history;
        int lastDay = 0;
        for (std::uint32_t at = h.begin[k]; at < h.begin[k + 1]; ++at) {
            const lesson::Review& r = h.reviews[at];
            const int days = at == h.begin[k] ? 0 : r.day - lastDay;
            if (!history.empty()) history += ' ';
            history += std::string(r.right ? "3:" : "1:") + std::to_string(days);
            if (days > 0) input += (r.day < heldOutFrom ? "T|" : "H|") + history + "\n";
            lastDay = r.day;
        }
    }
    return input;
}

// Our fit and the reference optimizer on the same simulated log, each
// measured on the later reviews held out from both: ours must predict them
// about as well, within kTolerance in log loss (a quarter of what the
// reference's fit gains over the defaults on this log), both by our measure
// (the plain mean) and by the reference's own evaluation (which weighs the
// later and longer histories more).
TEST(ScheduleReference, TheFitPredictsAsWellAsTheReferenceOptimizer) {
    SKIP_WITHOUT_REFERENCE();
    constexpr double kTolerance = 0.005;
    // A learner whose memory follows FSRS-6 with parameters of their own.
    const auto log = testutil::simulateLog(testutil::FsrsMemory(kOtherParameters), 1500, 240, 11);
    const auto h = lesson::groupReviews(log);
    const int heldOut = lesson::heldOutFrom(h);
    const auto ours = lesson::fitParameters(h, heldOut, fsrs::kDefaultParameters);
    ASSERT_TRUE(ours);
    const lesson::Evaluation ourHeldOut = lesson::evaluateFsrs(h, *ours, heldOut);
    const lesson::Evaluation defaults = lesson::evaluateFsrs(h, fsrs::kDefaultParameters, heldOut);

    testutil::TempDir dir;
    const auto [status, output] = runNode(dir, kOptimizerScript, optimizerInput(h, heldOut, *ours));
    if (status == kCannotLoad) GTEST_SKIP() << "the optimizer does not load here: " << output;
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    std::string referenceLine;
    ASSERT_TRUE(std::getline(lines, referenceLine));
    const auto reference = fsrs::parseParameters(referenceLine);
    ASSERT_TRUE(reference) << output;
    double theirsOfOurs = 0, theirsOfOursRmse = 0, theirsOfTheirs = 0, theirsOfTheirsRmse = 0;
    lines >> theirsOfOurs >> theirsOfOursRmse >> theirsOfTheirs >> theirsOfTheirsRmse;
    const lesson::Evaluation referenceHeldOut = lesson::evaluateFsrs(h, *reference, heldOut);

    std::cout << "held-out reviews " << ourHeldOut.reviews << " of " << h.reviews.size()
              << "\nlog loss (ours / the reference's weighted): defaults " << defaults.logLoss
              << ", our fit " << ourHeldOut.logLoss << " / " << theirsOfOurs
              << ", the reference fit " << referenceHeldOut.logLoss << " / " << theirsOfTheirs
              << "\nRMSE(bins) (ours / the reference's): our fit " << ourHeldOut.rmseBins << " / "
              << theirsOfOursRmse << ", the reference fit " << referenceHeldOut.rmseBins << " / "
              << theirsOfTheirsRmse << "\nlearner   " << parametersLine(kOtherParameters)
              << "\nours      " << parametersLine(*ours) << "\nreference " << referenceLine << "\n";
    EXPECT_LT(ourHeldOut.logLoss, defaults.logLoss) << "the fit learnt something";
    EXPECT_LE(ourHeldOut.logLoss, referenceHeldOut.logLoss + kTolerance) << "by our measure";
    EXPECT_LE(theirsOfOurs, theirsOfTheirs + kTolerance) << "by the reference's own measure";
}

} // namespace
