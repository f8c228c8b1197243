// The check of a run's segment count: the run against the same section at four
// times the segments, and, where they differ, a count (with its pass limit)
// that was computed to converge and to agree with its own four-times run.
#include "lining/chenqidata0.h"
#include "lining/lining.h"

#include "corekit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

SegmentAgreement CompareSegmentRuns(int n, const std::vector<double> &coarse, int factor,
                                    const std::vector<double> &fine) {
    SegmentAgreement g;
    if (n < 1 || factor < 1 || coarse.empty() || coarse.size() % (6 * (n + 1)) != 0)
        return g;
    const size_t members = coarse.size() / (6 * (n + 1));
    const size_t fineNodes = static_cast<size_t>(factor) * n + 1;
    if (fine.size() != members * 6 * fineNodes)
        return g;
    double maxN = 0, maxM = 0, dN = 0, dM = 0;
    for (size_t j = 0; j < fine.size(); j += 6) {
        maxN = std::max(maxN, std::fabs(fine[j]));
        maxM = std::max(maxM, std::fabs(fine[j + 2]));
    }
    for (size_t k = 0; k < members; ++k)
        for (int i = 0; i <= n; ++i) {
            const double *a = &coarse[6 * (k * (n + 1) + i)];
            const double *b = &fine[6 * (k * fineNodes + static_cast<size_t>(factor) * i)];
            dN = std::max(dN, std::fabs(a[0] - b[0]));
            dM = std::max(dM, std::fabs(a[2] - b[2]));
        }
    constexpr double kNil = 1e-6; // kN, kN·m: a force that prints as 0
    g.comparable = true;
    g.axial = maxN > kNil ? 100 * dN / maxN : 0;
    g.moment = maxM > kNil ? 100 * dM / maxM : 0;
    return g;
}

namespace {
std::string CountList(const std::vector<int> &counts) {
    std::string s;
    for (size_t i = 0; i < counts.size(); ++i)
        s += (i ? "、" : "") + std::to_string(counts[i]);
    return s;
}

// The counts the advice tries after a run of n segments: n itself first where
// only its pass limit may have been short, then counts growing by half up to
// the dialog's largest; at most kSegmentTrials.
std::vector<int> TrialCounts(int n, bool withOwn) {
    std::vector<int> out;
    if (withOwn && n >= kChenQiMinSegments && n <= kChenQiMaxSegments)
        out.push_back(n);
    for (int m = std::max(n, 1);
         m < kChenQiMaxSegments && static_cast<int>(out.size()) < kSegmentTrials;) {
        m = std::min(kChenQiMaxSegments, std::max(m + 1, static_cast<int>(std::lround(m * 1.5))));
        if (m >= kChenQiMinSegments)
            out.push_back(m);
    }
    return out;
}

// Runs of the check, each count once: silent (no messages, no trace, the
// error code left as it was), stopped where the spring pattern repeats, at the
// dialog's largest pass limit or what is left of kSegmentCheckWork.
class CheckRuns {
  public:
    struct Run {
        int rc = 0;
        int ran = 0; // 0: not run, the work was spent
        LiningIteration it;
        std::vector<double> nodes;
        bool Converged() const {
            return ran && rc == 0 && it.failedPass == 0 && it.verdict && it.passes;
        }
        // Every pass's system could be solved (it may still be a mechanism or
        // not converge).
        bool Solved() const { return ran && it.failure != 4 && it.failure != 1; }
    };
    CheckRuns(CLining &lin, const CLining::SegmentRun &run) : lin(lin), run(run) {}
    const Run &At(int n) {
        auto found = runs.find(n);
        if (found != runs.end())
            return found->second;
        Run r;
        const long left = kSegmentCheckWork - spent;
        if (left >= n) {
            const int limit = lin.maxIterations, code = JS_ERROR_CODE;
            KvMessageSink sink = SetMessageSink([](int, const std::string &) {});
            lin.referenceRun = 1;
            const int passes = static_cast<int>(std::min<long>(kChenQiMaxIterations, left / n));
            lin.maxIterations = passes;
            r.rc = run(n, r.nodes, r.it);
            r.ran = 1;
            lin.maxIterations = limit;
            lin.referenceRun = 0;
            SetMessageSink(std::move(sink));
            JS_ERROR_CODE = code;
            spent += static_cast<long>(std::max(r.it.passes, r.it.failedPass)) * n;
            if (passes < kChenQiMaxIterations && !r.Converged() && r.it.passes >= passes)
                exhausted = true; // cut short
        } else {
            exhausted = true;
        }
        return runs.emplace(n, std::move(r)).first->second;
    }
    bool exhausted = false; // a run was left out or cut short for want of work

  private:
    CLining &lin;
    const CLining::SegmentRun &run;
    std::map<int, Run> runs;
    long spent = 0; // segment passes
};

SegmentCheck CheckSegmentCount(CLining &lin, int n, const std::vector<double> &nodes,
                               const LiningIteration &it, const CLining::SegmentRun &run) {
    SegmentCheck c;
    c.segments = n;
    c.reference = kSegmentReferenceFactor * n;
    // A runner's error is the input's, and a mechanism of the first passes
    // (every spring on, then the pattern that gave) is the ground's own
    // answer: no count cures either.
    if (it.passes == 0 && it.failedPass == 0)
        return c.state = SegmentCheck::Skipped, c;
    if (it.failure == 1 || (it.failure == 2 && it.failedPass <= 2))
        return c.state = SegmentCheck::Skipped, c;
    CheckRuns runs(lin, run);
    if (it.failedPass > 0) {
        c.state = SegmentCheck::Failed;
    } else if (!it.verdict) {
        c.state = SegmentCheck::NotConverged;
    } else {
        const CheckRuns::Run &ref = runs.At(c.reference);
        c.referencePasses = ref.it.passes;
        if (!ref.Converged()) {
            c.state = SegmentCheck::NotChecked;
        } else {
            c.agreement = CompareSegmentRuns(n, nodes, kSegmentReferenceFactor, ref.nodes);
            if (!c.agreement.comparable || c.agreement.Within())
                return c;
            c.state = SegmentCheck::Differs;
        }
    }
    const int ownLimit = std::max(1, lin.maxIterations);
    for (int m : TrialCounts(n, c.state == SegmentCheck::NotConverged)) {
        const CheckRuns::Run &own = runs.At(m);
        if (!own.ran)
            break; // the work is spent
        c.tried.push_back(m);
        if (own.Solved())
            c.solved.push_back(m);
        if (!own.Converged())
            continue;
        const CheckRuns::Run &ref = runs.At(kSegmentReferenceFactor * m);
        if (!ref.Converged())
            continue;
        const SegmentAgreement g =
            CompareSegmentRuns(m, own.nodes, kSegmentReferenceFactor, ref.nodes);
        if (!g.comparable || !g.Within())
            continue;
        // The passes are the same at any limit that reaches them.
        c.advisedSegments = m;
        c.advisedPasses = std::clamp(std::max(ownLimit, own.it.passes), 1, kChenQiMaxIterations);
        break;
    }
    c.workSpent = runs.exhausted ? 1 : 0;
    return c;
}

// The advised count and pass limit, with why they are advised.
std::string AdviceTail(const SegmentCheck &c) {
    return KvFormat("；建议分段数取 %d、计算迭代次数取 %d(按此计算已收敛，且与%d段的"
                    "对照计算相差在%g%%以内)！",
                    c.advisedSegments, c.advisedPasses, kSegmentReferenceFactor * c.advisedSegments,
                    kSegmentTolerancePercent);
}

const char *WorkSpentNote(const SegmentCheck &c) {
    return c.workSpent ? "(校核计算量已达上限)" : "";
}
} // namespace

std::string SegmentCheckText(const SegmentCheck &c) {
    std::string text;
    switch (c.state) {
    case SegmentCheck::Fine:
    case SegmentCheck::Skipped:
        return {};
    case SegmentCheck::Differs:
        text = KvFormat("计算分段数不足: 分段数%d的内力与%d段的对照计算相差 弯矩%.2f%%、轴力%.2f%%"
                        "(按对照计算的最大弯矩、最大轴力计)，超过%g%%",
                        c.segments, c.reference, c.agreement.moment, c.agreement.axial,
                        kSegmentTolerancePercent);
        break;
    case SegmentCheck::NotChecked:
        text = KvFormat("计算分段数无法校核: %d段的对照计算经过%d次迭代未收敛", c.reference,
                        c.referencePasses);
        break;
    case SegmentCheck::NotConverged:
        text = KvFormat("计算分段数无法校核: 分段数%d的计算未收敛", c.segments);
        break;
    case SegmentCheck::Failed:
        text = KvFormat(c.advisedSegments ? "计算分段数不足: 分段数%d的计算失败"
                                          : "计算分段数无法校核: 分段数%d的计算失败",
                        c.segments);
        break;
    }
    if (c.advisedSegments > 0)
        return text + AdviceTail(c);
    if (c.tried.empty())
        return text + WorkSpentNote(c) + "！";
    return text +
           KvFormat("；分段数取%s(计算迭代次数至多%d)均未能在收敛的同时与%d倍分段数的对照计算相差"
                    "在%g%%以内%s，请检查围岩弹性抗力系数及构件尺寸！",
                    CountList(c.tried).c_str(), kChenQiMaxIterations, kSegmentReferenceFactor,
                    kSegmentTolerancePercent, WorkSpentNote(c));
}

std::string SingularSegmentsText(const SegmentCheck &c) {
    if (c.solved.empty())
        return {};
    if (c.advisedSegments > 0)
        return KvFormat("原因是计算分段数%d过少: 分段数取%s时方程组可以求解", c.segments,
                        CountList(c.solved).c_str()) +
               AdviceTail(c);
    return KvFormat("计算分段数%d时方程组奇异；分段数取%s时方程组可以求解，但所试分段数(计算迭代"
                    "次数至多%d)均未能在收敛的同时与%d倍分段数的对照计算相差在%g%%以内%s，"
                    "请检查围岩弹性抗力系数及构件尺寸！",
                    c.segments, CountList(c.solved).c_str(), kChenQiMaxIterations,
                    kSegmentReferenceFactor, kSegmentTolerancePercent, WorkSpentNote(c));
}

int CLining::AnalyseChecked(int n, std::vector<double> &nodes, LiningIteration &it,
                            const SegmentRun &run) {
    const int rc = run(n, nodes, it);
    if (referenceRun)
        return rc;
    it.check = CheckSegmentCount(*this, n, nodes, it, run);
    it.adviceText = SegmentCheckText(it.check);
    // Too coarse a division makes the system singular (the segment matrices
    // grow as e^βh) and, once springs have come off, can leave too few of them
    // to hold the lining: where a finer count was computed to cure it, the
    // failure names it. A singular system that only finer counts solved, none
    // of them converging, says so in the failure, not the boundary conditions.
    // A failure that gives the check's finding is the one message of it.
    if (it.tellFailure) {
        const bool cured = it.check.state == SegmentCheck::Failed && it.check.advisedSegments > 0;
        std::string cause = cured ? it.adviceText : std::string();
        if (it.failedSolve.singular)
            cause = SingularSegmentsText(it.check);
        TellChainFailure(it.failedSolve, cause);
        it.adviceTold = cause.empty() ? 0 : 1;
    }
    if (!it.adviceText.empty() && !it.adviceTold)
        tell_error(0, it.adviceText.c_str());
    return rc;
}
