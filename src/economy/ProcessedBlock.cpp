/*
 * Plans and advances one queued block on the wall clock. SetTimes lays down a start, a nominal end
 * at speed 1 and the end at the speed in use. Update then reads the time spent from those
 * instants, completes the block once the last end is reached, and moves both ends when the speed
 * changes. Each instant is written together with its text, and a non-empty dtEndString_n is what
 * counts as having a plan. ToJson and FromJson carry the texts, spent time and rule across a
 * restart, but not the started flag.
 */
#include "economy/ProcessedBlock.h"

#include "economy/StoredRecord.h"
#include "platform/DateTimeText.h"
#include "platform/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
using Seconds = std::chrono::duration<double>;

// Rounding goes down, so a new instant equals the one read back from its text, which holds no
// fraction.
WallTime WholeSeconds(WallTime t) {
    return std::chrono::floor<std::chrono::seconds>(t);
}

// A negative span counts as zero, and an infinite one is cut to the upper bound before the cast.
WallTime::duration Span(double seconds) {
    // A day of years at most: a corrupt or tiny speed must not overflow the clock's range.
    return std::chrono::duration_cast<WallTime::duration>(Seconds(std::clamp(seconds, 0.0, 3.15e9)));
}

// Signed: negative when `to` lies before `from`, so callers clamp where that matters.
double SecondsBetween(WallTime from, WallTime to) {
    return std::chrono::duration_cast<Seconds>(to - from).count();
}

// Writes the instant and its text together; the text is only formatted when the instant moved.
void SetInstant(WallTime& instant, std::string& text, WallTime t) {
    t = WholeSeconds(t);
    // The text check matters after ClearPlan, which empties the texts but leaves the instants:
    // planning the same instant again must still write the text, or HasPlan would stay false.
    if (t == instant && !text.empty()) return;
    instant = t;
    text = FormatDateTime(t);
}
} // namespace

ProcessedBlock::ProcessedBlock(ObjectsSetData b, ProcessingBlockData rule)
    : block(std::move(b)), procBlockData(rule) {}

void ProcessedBlock::SetEndN(WallTime t) {
    SetInstant(tEnd_n, dtEndString_n, t);
}

void ProcessedBlock::SetEnd0(WallTime t) {
    SetInstant(tEnd_0, dtEndString_0, t);
}

void ProcessedBlock::SetStart(WallTime t) {
    SetInstant(tStart, dtStartString, t);
}

// Time already spent moves the start back. With a 600 s rule, 120 s spent, speed 2 and startTime
// 12:00:00, the start is 11:58:00, the nominal end 12:08:00 and the end in use 12:03:00. A speed
// of 0 or less leaves the block unplanned.
void ProcessedBlock::SetTimes(WallTime startTime, float s) {
    if (isStarted || s <= 0) return;
    const WallTime start = startTime - Span(progressTime);
    SetStart(start);
    SetEnd0(start + Span(procBlockData.fullProcessingTime));
    SetEndN(start + Span(procBlockData.fullProcessingTime / s));
    // The plan is for this speed, so a resumed block keeps it instead of recomputing it.
    speed = s;
    endKnown = true;
}

void ProcessedBlock::Update(double delta, float s) {
    if (complete) return;
    const WallTime now = Clock().Now();
    if (progressTime == 0 && dtEndString_0.empty()) {
        SetTimes(now, s);
        Log::Info("Block processed: " + std::to_string(block.id) + " ; - times not set");
        Log::Info("Block processed: " + std::to_string(block.id) + " ; end process :" + dtEndString_n);
    }
    // Set before the event, so a handler already sees a started block and SetTimes is ignored from
    // here on. The flag is not stored, so a resumed block raises the event again.
    if (!isStarted) {
        isStarted = true;
        StartProcessEvent.Raise();
    }
    // Once planned, the time spent is read from the plan: a clock moved back and then forward
    // again adds nothing, and it never exceeds the planned span.
    const double spent = HasPlan()
                             ? std::clamp(SecondsBetween(tStart, now), 0.0, SecondsBetween(tStart, tEnd_n))
                             : progressTime + std::max(0.0, delta);
    // The bound lies just under the largest float, which keeps the narrowing cast in range.
    progressTime = static_cast<float>(std::min(spent, 3.0e38));
    // A block loaded with its plan has endKnown unset, so its first Update cannot complete it even
    // if the end has passed; that call sets the flag below and the next one completes it.
    if (endKnown && now >= tEnd_n) {
        Log::Info("complete: " + FormatDateTime(now) + " ; end process :" + dtEndString_n);
        complete = true;
        // Completion sets the nominal time, not the time really spent: a 600 s block at speed 2
        // goes from about 300 to 600.
        progressTime = procBlockData.fullProcessingTime;
        ChangeProgressEvent.Raise(static_cast<float>(SecondsBetween(tStart, now)),
                                  static_cast<float>(SecondsBetween(tStart, tEnd_n)));
        CompleteProcessEvent.Raise(*this);
        return;
    }
    // Going from speed 2 to 4 with 200 s to go leaves 400 s of work, so the nominal end becomes
    // now + 400 s and the end in use now + 100 s. The start stays, so the planned span changes
    // with the speed.
    if (s > 0 && s != speed) {
        // The work left, in seconds at speed 1: from the plan at the old speed, or from the
        // nominal end when no speed was planned yet.
        const double left = speed > 0 && HasPlan() ? std::max(0.0, SecondsBetween(now, tEnd_n)) * speed
                                                   : std::max(0.0, SecondsBetween(now, tEnd_0));
        SetEnd0(now + Span(left));
        SetEndN(now + Span(left / s));
        speed = s;
    }
    // Without a plan (no speed to plan with) there is no end to reach.
    endKnown = HasPlan();
    ChangeProgressEvent.Raise(static_cast<float>(SecondsBetween(tStart, now)),
                              static_cast<float>(SecondsBetween(tStart, tEnd_n)));
}

// HasPlan has to be asked because the instants outlive ClearPlan. A plan from 12:00:00 to 12:05:00
// gives 0.25 at 12:01:15.
float ProcessedBlock::PlannedFill(WallTime now) const {
    const double span = SecondsBetween(tStart, tEnd_n);
    if (!HasPlan() || span <= 0) return complete ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(SecondsBetween(tStart, now) / span, 0.0, 1.0));
}

// The speed only counts without a plan, where 0 or less is taken as 1: a 600 s rule at speed 2
// shows 300 s.
double ProcessedBlock::PlannedRestSeconds(WallTime now, float s) const {
    if (!HasPlan()) return procBlockData.fullProcessingTime / (s > 0 ? s : 1);
    return std::max(0.0, SecondsBetween(now, tEnd_n));
}

bool ProcessedBlock::IsTimePassed() const {
    return HasPlan() && tEnd_n < Clock().Now();
}

// The spent time is kept, so a later SetTimes on a block not yet started can still subtract it.
void ProcessedBlock::ClearPlan() {
    dtEndString_n.clear();
    dtEndString_0.clear();
    dtStartString.clear();
    speed = 0;
    endKnown = false;
}

// All three instants move alike, so the planned span and the time left at the moment of the jump
// stay the same.
void ProcessedBlock::ShiftPlan(WallTime::duration by) {
    if (!HasPlan()) return;
    SetStart(tStart + by);
    SetEnd0(tEnd_0 + by);
    SetEndN(tEnd_n + by);
}

// The rule is stored with the block, so a queued block keeps the output and time it was queued
// with even if the plant's rules change.
Json ProcessedBlock::ToJson() const {
    Json j = Json::object();
    j["dtEndString_n"] = dtEndString_n;
    j["dtEndString_0"] = dtEndString_0;
    j["dtStartString"] = dtStartString;
    to_json(j["block"], block);
    j["progressTime"] = progressTime;
    j["complete"] = complete;
    Json rule = Json::object();
    rule["inputID"] = procBlockData.inputID;
    rule["outputID"] = procBlockData.outputID;
    rule["fullProcessingTime"] = procBlockData.fullProcessingTime;
    j["procBlockData"] = std::move(rule);
    j["speed"] = speed;
    return j;
}

// A null result means `fault` says why the block is dropped; with a block returned, `fault` lists
// what was replaced or corrected.
std::shared_ptr<ProcessedBlock> ProcessedBlock::FromJson(const Json& j, const ProcessingBlockData* fallback,
                                                         std::string& fault) {
    if (!j.is_object()) {
        fault = "not a block";
        return nullptr;
    }
    const Json* b = JsonObject(j, "block");
    const auto id = b ? JsonInt(*b, "id") : std::nullopt;
    const auto count = b ? JsonInt(*b, "count") : std::nullopt;
    if (!id || !count || *count < 0) {
        fault = "its input block is unreadable";
        return nullptr;
    }
    ProcessingBlockData rule;
    const Json* r = JsonObject(j, "procBlockData");
    const auto in = r ? JsonInt(*r, "inputID") : std::nullopt;
    const auto out = r ? JsonInt(*r, "outputID") : std::nullopt;
    const auto time = r ? JsonFloat(*r, "fullProcessingTime") : std::nullopt;
    // The time must be positive and finite because it later serves as the upper bound of the
    // progress clamp and as the planned span.
    if (in && out && time && std::isfinite(*time) && *time > 0) {
        rule = {*in, *out, *time};
    } else if (fallback) {
        rule = *fallback;
        fault = "its rule is unreadable, the plant's rule is used";
    } else {
        fault = "its rule is unreadable";
        return nullptr;
    }
    auto p = std::make_shared<ProcessedBlock>(ObjectsSetData(*id, *count), rule);
    // A missing text leaves its instant at the default; when it is dtEndString_n, the block loads
    // without a plan.
    auto text = [&](const char* key, std::string& outText, WallTime& instant) {
        outText = JsonString(j, key).value_or("");
        if (!outText.empty()) instant = WholeSeconds(ReadDateTimeOrNow(outText));
    };
    text("dtEndString_n", p->dtEndString_n, p->tEnd_n);
    text("dtEndString_0", p->dtEndString_0, p->tEnd_0);
    text("dtStartString", p->dtStartString, p->tStart);
    auto note = [&](const std::string& what) { fault += (fault.empty() ? "" : ", ") + what; };
    const float progress = JsonFloat(j, "progressTime").value_or(0);
    // With a 600 s rule a stored 700 is read as 600 and noted.
    p->progressTime = std::clamp(progress, 0.0f, rule.fullProcessingTime);
    if (p->progressTime != progress)
        note("progressTime " + NumberText(progress) + " read as " + NumberText(p->progressTime));
    p->complete = JsonBool(j, "complete").value_or(false);
    // A speed that cannot be used is planned anew at the plant's speed.
    const float s = JsonFloat(j, "speed").value_or(0);
    p->speed = s > 0 ? s : 0;
    if (p->speed != s) note("speed " + NumberText(s) + " read as 0");
    return p;
}
