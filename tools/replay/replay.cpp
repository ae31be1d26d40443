// replay.cpp -- the replay runner's loop and its trace format.
#include "tools/replay/replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "window/form_roster.h"

namespace replay {

namespace {

void AppendNumber(std::string& out, float value) {
  char buffer[64];
  // Positions are whole twips; print them without a fraction.
  if (std::floor(value) == value && std::fabs(value) < 1e15f) {
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  }
  out += buffer;
}

void AppendString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::optional<std::string> PoseName(const SkiForm& form) {
  for (const form_roster::PoseSlot& slot : form_roster::kPoses) {
    if (form.Shows(form.*slot.member)) return std::string(slot.name);
  }
  return std::nullopt;
}

std::string TraceLine(const SkiForm& form, std::int64_t timeMs, const std::string& event,
                      std::optional<std::uint16_t> key, const std::vector<double>& draws,
                      const std::optional<std::string>& message, bool ended) {
  std::string out;
  out.reserve(1400);
  out += "{\"t\":" + std::to_string(timeMs) + ",\"event\":";
  AppendString(out, event);
  if (key) out += ",\"key\":" + std::to_string(*key);
  out += ",\"Speed\":" + std::to_string(form.Speed);
  out += ",\"NextColour\":";
  AppendString(out, form.NextColour);
  out += ",\"BoardReleased\":";
  out += Bool(form.BoardReleased);
  out += ",\"pose\":";
  const std::optional<std::string> pose = PoseName(form);
  if (pose) {
    AppendString(out, *pose);
  } else {
    out += "null";
  }
  out += ",\"board_mode\":";
  out += Bool(form.BoardMode());
  for (const auto& [name, label] : form_roster::kCounters) {
    out += ",\"";
    out += name;
    out += "\":";
    AppendString(out, (form.*label).Caption);
  }
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06X", form.NextGate.BackColor & 0xFFFFFFu);
  out += ",\"NextGate\":\"";
  out += colour;
  out += "\",\"timers\":{";
  bool firstTimer = true;
  for (const auto& [name, member] : form_roster::kTimers) {
    const platform::Timer& timer = form.*member;
    if (!firstTimer) out += ',';
    firstTimer = false;
    out += std::string("\"") + name + "\":{\"enabled\":" + Bool(timer.Enabled()) +
           ",\"interval\":" + std::to_string(timer.Interval()) + "}";
  }
  out += "},\"objects\":{";
  bool firstObject = true;
  for (const form_roster::CourseImage& entry : form_roster::kImages) {
    const platform::Image* image = &(form.*entry.member);
    if (!firstObject) out += ',';
    firstObject = false;
    out += "\"";
    out += entry.name;
    out += "\":[";
    AppendNumber(out, image->Left);
    out += ',';
    AppendNumber(out, image->Top);
    out += ',';
    AppendNumber(out, image->Width());
    out += ',';
    AppendNumber(out, image->Height());
    out += ',';
    out += Bool(image->Visible);
    out += ']';
  }
  out += "},\"RedGates_picture\":";
  if (platform::SamePicture(form.RedGates.Picture, form.Finish1.Picture)) {
    out += "\"Finish1\"";
  } else if (platform::SamePicture(form.RedGates.Picture, form.Finish2.Picture)) {
    out += "\"Finish2\"";
  } else {
    out += "\"gate\"";
  }
  if (!draws.empty()) {
    out += ",\"draws\":[";
    for (std::size_t i = 0; i < draws.size(); ++i) {
      char buffer[40];
      // Always 17 significant digits, trailing zeros kept, so every value reads back exactly.
      std::snprintf(buffer, sizeof buffer, "%#.17g", draws[i]);
      if (i) out += ',';
      out += buffer;
    }
    out += ']';
  }
  if (message) {
    out += ",\"message\":";
    AppendString(out, *message);
  }
  if (ended) out += ",\"ended\":true";
  out += '}';
  return out;
}

RunResult Run(ScenarioFeed& feed, const RunOptions& options, std::ostream& out,
              const std::function<void(const SkiForm&, const std::string&)>& afterEvent) {
  const ScenarioSettings settings = feed.Settings();
  platform::HeadlessPlatform platform(settings.seed);
  platform.SetScreenWidthPx(settings.screenWidthPx);
  platform.SetRandomSource([&feed] { return feed.NextRandom(); });
  SkiForm form(platform);

  bool traceFailed = false;
  auto report = [&](const std::string& event, std::optional<std::uint16_t> key) {
    const std::vector<double> draws = platform.TakeDraws();
    const std::optional<std::string> message = platform.TakeMessage();
    if (options.trace && !traceFailed) {
      out << TraceLine(form, platform.NowMs(), event, key, draws, message, platform.Ended())
          << '\n';
      // Nothing more could be written: end the program so that the clock stops here too.
      if (!out) {
        traceFailed = true;
        platform.End();
      }
    }
    if (afterEvent && !traceFailed) afterEvent(form, event);
  };
  platform.SetAfterTick([&](const platform::Timer& timer) { report(timer.Name(), std::nullopt); });

  // Runs the clock to timeUs, planning the drops due by then on the way, a moment at a time: a
  // drop acts right after its timer's tick, so it must be planned before the clock passes its
  // moment, and planning no more than a moment's drops at once keeps the plan small.
  std::optional<ScenarioEvent> drop = feed.NextDrop();
  auto runUntil = [&](std::int64_t timeUs) {
    while (drop && drop->timeUs <= timeUs && !platform.Ended()) {
      const std::int64_t momentUs = drop->timeUs;
      // The reader lets a timer have one drop a moment, given any number of times: the same
      // drop again would change nothing, so it is planned once, and the plan stays as small as
      // the number of timers however many lines repeat it.
      std::vector<ScenarioEvent> planned;
      for (; drop && drop->timeUs == momentUs; drop = feed.NextDrop()) {
        const bool repeated = std::any_of(planned.begin(), planned.end(), [&](const auto& p) {
          return p.timerName == drop->timerName;
        });
        if (repeated) continue;
        platform.PlanDrop(drop->timerName, drop->timeUs, drop->untilUs);
        planned.push_back(*drop);
      }
      platform.RunUntilUs(momentUs);
    }
    if (!platform.Ended()) platform.RunUntilUs(timeUs);
  };

  platform.Play(form.window);
  report("Form_Load", std::nullopt);
  while (!platform.Ended()) {
    const std::optional<ScenarioEvent> event = feed.NextEvent();
    if (!event || event->timeUs > settings.untilUs) break;
    runUntil(event->timeUs);
    if (platform.Ended()) break;
    if (event->kind == ScenarioEvent::Kind::kKey) {
      platform.PressKey(form.Controls, event->keyCode, event->shift);
      report("KeyDown", event->keyCode);
    } else {
      platform.Click(form.Quit);
      report("Click", std::nullopt);
    }
  }
  if (feed.Failed()) return {RunStatus::kInputFailed};
  if (!platform.Ended()) runUntil(settings.untilUs);
  out.flush();
  if (traceFailed || (options.trace && !out)) return {RunStatus::kTraceFailed};
  if (feed.Failed()) return {RunStatus::kInputFailed};

  errno = 0;
  if (!options.pngPath.empty() &&
      !platform::SavePng(platform::ComposeWholeFrame(form.window), options.pngPath)) {
    return {RunStatus::kFrameNotSaved, errno};
  }
  return {RunStatus::kDone};
}

RunResult Run(const Scenario& scenario, const RunOptions& options, std::ostream& out,
              const std::function<void(const SkiForm&, const std::string&)>& afterEvent) {
  ScenarioInMemory feed(scenario);
  return Run(feed, options, out, afterEvent);
}

}  // namespace replay
