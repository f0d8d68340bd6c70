// One-shot parse and evaluation of expanded payroll formulas: our evaluator against muparser.
// Every formula is evaluated once per pass, as the formula engine evaluates each receipt line once.

#include "payroll/SsExpEval.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Pairs one computation in the two syntaxes; sameResults checks that both strings give the same
// value before anything is timed.
struct Formula {
    const char* ours;     // as the formula engine hands it over, variables already replaced
    const char* muparser; // the same computation in muparser's syntax
};

// Nineteen formulas, which every pass of the four per-formula benchmarks evaluates in order; the
// summary's time per formula divides by this count.
const std::vector<Formula> kFormulas = {
    {"Si(850000>817000, (850000-817000)*0.10, 0)", "(850000>817000 ? (850000-817000)*0.10 : 0)"},
    {"Round((450000/30)*3*100)/100", "Round((450000/30)*3*100)/100"},
    {"Min(850000*0.0934, 120000)", "min(850000*0.0934, 120000)"},
    {"Max(0, (1225000-863000)*0.10)", "max(0, (1225000-863000)*0.10)"},
    {"(((350000/30)/8)*1.5)*12", "(((350000/30)/8)*1.5)*12"},
    {"Round(Si(15>10, 450000*0.05, 450000*0.03)*100)/100",
     "Round((15>10 ? 450000*0.05 : 450000*0.03)*100)/100"},
    {"Si(3=0, 0, Min((520000/30)*3, 180000))", "(3==0 ? 0 : min((520000/30)*3, 180000))"},
    {"Max(Min(640000*0.0417, 50000), 0)", "max(min(640000*0.0417, 50000), 0)"},
    {"(125000+36000)-(125000+36000)*0.1067", "(125000+36000)-(125000+36000)*0.1067"},
    {"Si(780000<863000, 0, (780000-863000)*0.10)", "(780000<863000 ? 0 : (780000-863000)*0.10)"},
    {"Round(((612500/30)/8)*2*1.5*100)/100", "Round(((612500/30)/8)*2*1.5*100)/100"},
    {"Si(1267000<1410000, Round((1410000-1267000)*0.15), 0)",
     "(1267000<1410000 ? Round((1410000-1267000)*0.15) : 0)"},
    {"Round(Si(22>26, 1, 22/26)*650000)", "Round((22>26 ? 1 : 22/26)*650000)"},
    {"Min(Max(540000-350000, 0)*0.05, 9500) + 1250.75", "min(max(540000-350000, 0)*0.05, 9500) + 1250.75"},
    {"(8*4) * ((720000/30)/8) * 0.5", "(8*4) * ((720000/30)/8) * 0.5"},
    {"Si(2>1, Round(980000*0.0934*100)/100, 0) - 125.5", "(2>1 ? Round(980000*0.0934*100)/100 : 0) - 125.5"},
    {"Si(1500000>1267000, (1267000-863000)*0.10 + (1500000-1267000)*0.15, 0)",
     "(1500000>1267000 ? (1267000-863000)*0.10 + (1500000-1267000)*0.15 : 0)"},
    {"Round(Si(780000>863000, (780000-863000)*0.10, 0)*100)/100 + Max(0, 15000-12000)",
     "Round((780000>863000 ? (780000-863000)*0.10 : 0)*100)/100 + max(0, 15000-12000)"},
    {"Round((Min(Max((2450000/30)*(30-4), 0), 2450000) - 2450000*0.1067)*100)/100",
     "Round((min(max((2450000/30)*(30-4), 0), 2450000) - 2450000*0.1067)*100)/100"},
};

// Under the default rounding mode std::nearbyint rounds ties to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4; the muparser strings reach it through their Round calls.
double roundHalfToEven(double x) {
    return std::nearbyint(x);
}

// Every parser needs this before SetExpr because the muparser strings call Round;
// BM_muparser_NewParser pays for it on each formula.
void defineFunctions(mu::Parser& parser) {
    parser.DefineFun("Round", roundHalfToEven);
}

// The conversion happens once, outside the timed loops, so turning Latin-1 text into QString is
// not part of what is measured.
std::vector<QString> ourFormulas() {
    std::vector<QString> formulas;
    for (const Formula& formula : kFormulas) {
        formulas.push_back(QString::fromLatin1(formula.ours));
    }
    return formulas;
}

// Both evaluators must agree before their speeds mean anything.
bool sameResults() {
    TssExpressionEvaluator evaluator;
    mu::Parser parser;
    defineFunctions(parser);
    bool same = true;
    for (const Formula& formula : kFormulas) {
        evaluator.SetExpression(QString::fromLatin1(formula.ours));
        const double ours = static_cast<double>(evaluator.Evaluate());
        parser.SetExpr(formula.muparser);
        const double theirs = parser.Eval();
        // The allowed gap is relative for large values and absolute below 1: a result of 3300 may
        // differ by 3.3e-6, one of 0.5 by 1e-9. Every mismatch is printed, not only the first.
        if (std::fabs(ours - theirs) > 1e-9 * std::fmax(1.0, std::fabs(ours))) {
            std::fprintf(stderr, "results differ for %s: %.12g against %.12g\n", formula.ours, ours, theirs);
            same = false;
        }
    }
    return same;
}

void BM_SsExpEval_OneEvaluator(benchmark::State& state) {
    // One evaluator is reused for all passes, so only SetExpression and Evaluate are timed;
    // construction is measured by BM_SsExpEval_NewEvaluator.
    const std::vector<QString> formulas = ourFormulas();
    TssExpressionEvaluator evaluator;
    for (auto _ : state) {
        for (const QString& formula : formulas) {
            evaluator.SetExpression(formula);
            // DoNotOptimize keeps the result alive so the compiler cannot drop the evaluation as
            // unused.
            benchmark::DoNotOptimize(evaluator.Evaluate());
        }
    }
    // Items are formulas, so the reported rate is formulas per second: 1,000 iterations count as
    // 19,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}

void BM_muparser_OneParser(benchmark::State& state) {
    std::vector<std::string> formulas;
    for (const Formula& formula : kFormulas) {
        formulas.emplace_back(formula.muparser);
    }
    // The same shape as the evaluator benchmark: one parser, already given Round, reused for every
    // formula, with its strings built before timing.
    mu::Parser parser;
    defineFunctions(parser);
    for (auto _ : state) {
        for (const std::string& formula : formulas) {
            parser.SetExpr(formula);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}

// The formula engine makes its evaluator for each computation: construction included.
void BM_SsExpEval_NewEvaluator(benchmark::State& state) {
    const std::vector<QString> formulas = ourFormulas();
    for (auto _ : state) {
        for (const QString& formula : formulas) {
            TssExpressionEvaluator evaluator;
            evaluator.SetExpression(formula);
            benchmark::DoNotOptimize(evaluator.Evaluate());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}

void BM_muparser_NewParser(benchmark::State& state) {
    std::vector<std::string> formulas;
    for (const Formula& formula : kFormulas) {
        formulas.emplace_back(formula.muparser);
    }
    for (auto _ : state) {
        for (const std::string& formula : formulas) {
            // A fresh parser per formula puts its construction and defineFunctions inside the
            // time, matching BM_SsExpEval_NewEvaluator.
            mu::Parser parser;
            defineFunctions(parser);
            parser.SetExpr(formula);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}

// A formula at the engine's expansion limit made of one long chain without a delimiter of names:
// its cost must grow with its length, not with its square.
void BM_SsExpEval_LongChain(benchmark::State& state) {
    // The length is 1 plus 2·((n−1)/2): for n = 1024 that is 511 repetitions and 1023 characters,
    // and for 65536 it is 65535 characters, always odd and never above n.
    const QString formula = QStringLiteral("1") + QStringLiteral("/1").repeated((state.range(0) - 1) / 2);
    TssExpressionEvaluator evaluator;
    for (auto _ : state) {
        evaluator.SetExpression(formula);
        benchmark::DoNotOptimize(evaluator.Evaluate());
    }
    // Complexity() fits the measured times against this N, so the report shows the growth order it
    // finds.
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SsExpEval_OneEvaluator)->Unit(benchmark::kNanosecond);
// A multiplier of 4 from 1024 to 65536 gives the sizes 1024, 4096, 16384 and 65536.
BENCHMARK(BM_SsExpEval_LongChain)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_muparser_OneParser)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SsExpEval_NewEvaluator)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_muparser_NewParser)->Unit(benchmark::kNanosecond);

// Shows the usual table and remembers each benchmark's time per formula for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // OO_Tabular prints user counters as table columns rather than appending them to each row.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows such as mean or median, and runs that reported an error, are left out
            // of the summary.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // GetAdjustedRealTime is per iteration in the benchmark's own unit, which is
                // nanoseconds for the four compared benchmarks, and one iteration evaluates every
                // formula once; a later run with the same name overwrites the earlier one.
                nanosecondsPerFormula[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / static_cast<double>(kFormulas.size());
            }
        }
    }

    std::map<std::string, double> nanosecondsPerFormula;
};

void printRatio(const SummaryReporter& reporter, const std::string& ours, const std::string& theirs) {
    const auto o = reporter.nanosecondsPerFormula.find(ours);
    const auto t = reporter.nanosecondsPerFormula.find(theirs);
    // A benchmark left out by a filter has no entry, so its pair is skipped without output.
    if (o == reporter.nanosecondsPerFormula.end() || t == reporter.nanosecondsPerFormula.end()) {
        return;
    }
    // A ratio above 1 means muparser took longer: 200 ns against 100 ns prints 2.00.
    std::printf("%-28s %9.1f ns/formula\n%-28s %9.1f ns/formula\nmuparser / SsExpEval = %.2f\n\n",
                ours.c_str(), o->second, theirs.c_str(), t->second, t->second / o->second);
}

} // namespace

int main(int argc, char** argv) {
    // The agreement check runs before the library reads the arguments, so it runs even when a
    // filter selects one benchmark, and a disagreement exits with 1 before anything is timed.
    if (!sameResults()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Any argument the library did not consume ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The lengths are those of the evaluator's strings only.
    std::size_t shortest = SIZE_MAX;
    std::size_t longest = 0;
    for (const Formula& formula : kFormulas) {
        shortest = std::min(shortest, std::strlen(formula.ours));
        longest = std::max(longest, std::strlen(formula.ours));
    }
    std::printf("\n%zu formulas of %zu to %zu characters\n\n", kFormulas.size(), shortest, longest);
    printRatio(reporter, "BM_SsExpEval_OneEvaluator", "BM_muparser_OneParser");
    printRatio(reporter, "BM_SsExpEval_NewEvaluator", "BM_muparser_NewParser");
    return 0;
}
