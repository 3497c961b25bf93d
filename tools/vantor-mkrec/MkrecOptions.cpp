/*
 * Turns the command-line words into an MkrecOptions. ParseMkrecArguments walks the words once,
 * filling a local copy that starts from the defaults and using ParseInt, ParseDecimal and
 * ParseCamera for values. It then checks the combinations that only make sense together and writes
 * *options only on success. ContainerForPath picks MP4 or Matroska from the output's extension.
 */
#include "tools/vantor-mkrec/MkrecOptions.h"

#include <charconv>
#include <cmath>
#include <numeric>

namespace vantor {
namespace {

// Accepts only a whole text that is one decimal integer within [min, max]. from_chars rejects a
// leading '+' or space, ptr != end rejects trailing text such as "30fps", and an empty string
// fails.
bool ParseInt(const std::string& text, long long min, long long max, long long* out) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) {
    return false;
  }
  *out = value;
  return true;
}

// A plain decimal ("10", "2.5") as a fraction num/den, so frame rates such as
// 29.97 are kept exactly.
bool ParseDecimal(const std::string& text, long long* num, long long* den) {
  // No sign and no exponent are allowed, and at most four fractional digits. For example, "2.5"
  // gives 25/10, which reduces to 5/2.
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  // "." alone is refused; "5." and ".5" are accepted.
  if ((whole.empty() && frac.empty()) || frac.size() > 4) {
    return false;
  }
  for (char c : whole + frac) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  long long value = 0;
  long long scale = 1;
  for (char c : whole + frac) {
    value = value * 10 + (c - '0');
    // The limit applies to all digits taken together, so "12345.6789" (123456789) is refused while
    // "1234.5678" passes; it also keeps the running value from overflowing.
    if (value > 100000000) {
      return false;
    }
  }
  for (size_t i = 0; i < frac.size(); ++i) {
    scale *= 10;
  }
  // Example: "23.976" is 23976/1000, the gcd is 8, so the result is 2997/125. A zero value gives
  // gcd = scale and therefore 0/1.
  const long long g = std::gcd(value, scale);
  *num = g ? value / g : 0;
  *den = g ? scale / g : 1;
  return true;
}

bool ParseCamera(const std::string& text, CameraSpec* spec) {
  const size_t x = text.find('x');
  const size_t at = text.find('@');
  // The width is the text before the first 'x', and that 'x' must come before '@'.
  if (x == std::string::npos || at == std::string::npos || at < x) {
    return false;
  }
  long long w = 0;
  long long h = 0;
  long long num = 0;
  long long den = 1;
  if (!ParseInt(text.substr(0, x), 16, 4096, &w) ||
      !ParseInt(text.substr(x + 1, at - x - 1), 16, 4096, &h) ||
      !ParseDecimal(text.substr(at + 1), &num, &den)) {
    return false;
  }
  // 4:2:0 pictures need even sizes; rates outside 1..240 are no camera's.
  if (w % 2 != 0 || h % 2 != 0 || num < den || num > 240 * den) {
    return false;
  }
  // 29.97, 59.94 and 23.976 stand for the exact NTSC rates (n × 1000/1001).
  for (long long base : {24, 30, 60, 120}) {
    if (std::fabs(static_cast<double>(num) / den - base * 1000.0 / 1001.0) < 0.005) {
      num = base * 1000;
      den = 1001;
    }
  }
  *spec = CameraSpec{static_cast<int>(w), static_cast<int>(h), static_cast<int>(num),
                     static_cast<int>(den)};
  return true;
}

}  // namespace

const char* MkrecUsage() {
  return "usage: vantor-mkrec OUT.mp4|OUT.mkv [--duration SEC] [--front WxH@FPS]\n"
         "                    [--rear WxH@FPS | --no-rear] [--audio aac|pcm|none]\n"
         "                    [--front-kbps N] [--rear-kbps N] [--gop FRAMES] [--bframes N]\n"
         "                    [--gps-hz N] [--gsensor-hz N] [--no-telemetry] [--nmea FILE]\n"
         "                    [--cues-out FILE.json] [--detail] [--seed N]\n"
         "       vantor-mkrec --demo-card DIR [--seed N]\n";
}

std::optional<ContainerKind> ContainerForPath(const std::string& path) {
  // A dot before the last slash belongs to a directory, as in "out.d/clip", so that path has no
  // extension. Only the four exact spellings below are accepted; "Mp4" is not.
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::nullopt;
  }
  const std::string ext = path.substr(dot + 1);
  if (ext == "mp4" || ext == "MP4") {
    return ContainerKind::kMp4;
  }
  if (ext == "mkv" || ext == "MKV") {
    return ContainerKind::kMatroska;
  }
  return std::nullopt;
}

bool ParseMkrecArguments(const std::vector<std::string>& args, MkrecOptions* options,
                         std::string* error) {
  MkrecOptions opt;
  bool rear_given = false;
  bool no_rear = false;
  bool demo_card = false;
  int recording_options = 0;  // options other than --seed and --demo-card
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the next word as this option's value by advancing i, so a value such as "-5" is
    // never read as an option. At the end of the list it sets the error instead.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = arg + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    auto int_value = [&](long long min, long long max, long long* out) {
      std::string text;
      if (!value(&text)) {
        return false;
      }
      if (!ParseInt(text, min, max, out)) {
        *error = arg + " expects a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max) + " (got \"" + text + "\")";
        return false;
      }
      return true;
    };
    std::string text;
    long long n = 0;
    // Every word is counted here, positionals included, so --demo-card together with an output
    // file is refused after the loop.
    if (arg != "--seed" && arg != "--demo-card") {
      ++recording_options;
    }
    if (arg == "--duration") {
      long long num = 0;
      long long den = 1;
      if (!value(&text)) {
        return false;
      }
      // Zero seconds is refused, and the upper bound is compared as fractions, so 3600.0001 fails.
      if (!ParseDecimal(text, &num, &den) || num == 0 || num > 3600 * den) {
        *error = "--duration expects seconds above 0 and at most 3600 (got \"" + text + "\")";
        return false;
      }
      opt.duration_s = static_cast<double>(num) / den;
      opt.duration_given = true;
    } else if (arg == "--front" || arg == "--rear") {
      CameraSpec spec;
      if (!value(&text)) {
        return false;
      }
      if (!ParseCamera(text, &spec)) {
        *error = arg + " expects WxH@FPS with even sizes 16..4096 and 1..240 frames/s, e.g. " +
                 "640x360@30 (got \"" + text + "\")";
        return false;
      }
      if (arg == "--front") {
        opt.front = spec;
      } else {
        opt.rear = spec;
        rear_given = true;
      }
    } else if (arg == "--no-rear") {
      no_rear = true;
      // A later --rear brings the camera back but also sets rear_given, so the pair is refused
      // after the loop whatever their order.
      opt.rear.reset();
    } else if (arg == "--audio") {
      if (!value(&text)) {
        return false;
      }
      if (text == "aac") {
        opt.audio = AudioKind::kAac;
      } else if (text == "pcm") {
        opt.audio = AudioKind::kPcm;
      } else if (text == "none") {
        opt.audio = AudioKind::kNone;
      } else {
        *error = "--audio expects aac, pcm or none (got \"" + text + "\")";
        return false;
      }
    } else if (arg == "--front-kbps" || arg == "--rear-kbps") {
      if (!int_value(16, 100000, &n)) {
        return false;
      }
      (arg == "--front-kbps" ? opt.front_kbps : opt.rear_kbps) = static_cast<int>(n);
    } else if (arg == "--gop") {
      if (!int_value(1, 1000, &n)) {
        return false;
      }
      opt.gop = static_cast<int>(n);
    } else if (arg == "--bframes") {
      if (!int_value(0, 4, &n)) {
        return false;
      }
      opt.bframes = static_cast<int>(n);
    } else if (arg == "--gps-hz") {
      if (!int_value(1, 20, &n)) {
        return false;
      }
      opt.gps_hz = static_cast<int>(n);
    } else if (arg == "--gsensor-hz") {
      if (!int_value(1, 100, &n)) {
        return false;
      }
      opt.gsensor_hz = static_cast<int>(n);
    } else if (arg == "--detail") {
      opt.detail = true;
    } else if (arg == "--no-telemetry") {
      opt.telemetry = false;
    } else if (arg == "--nmea") {
      if (!value(&opt.nmea_log)) {
        return false;
      }
    } else if (arg == "--cues-out") {
      if (!value(&opt.cues_out)) {
        return false;
      }
    } else if (arg == "--seed") {
      if (!int_value(0, 1LL << 53, &n)) {
        return false;
      }
      opt.seed = static_cast<uint64_t>(n);
    } else if (arg == "--demo-card") {
      if (!value(&opt.demo_card)) {
        return false;
      }
      demo_card = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      positional.push_back(arg);
    }
  }

  // A demo card needs no output path, so the container and combination checks below are skipped.
  if (demo_card) {
    if (recording_options > 0) {
      *error = "--demo-card takes only a folder (and --seed)";
      return false;
    }
    *options = opt;
    return true;
  }
  if (positional.size() != 1) {
    *error = positional.empty() ? "no output file given" : "more than one output file given";
    return false;
  }
  opt.output = positional[0];
  const auto container = ContainerForPath(opt.output);
  if (!container) {
    *error = "the output must end in .mp4 or .mkv (got \"" + opt.output + "\")";
    return false;
  }
  opt.container = *container;
  // These checks run after the loop, so they do not depend on the order of the options.
  if (rear_given && no_rear) {
    *error = "--rear and --no-rear exclude each other";
    return false;
  }
  if (!opt.telemetry && !opt.nmea_log.empty()) {
    *error = "--no-telemetry excludes --nmea";
    return false;
  }
  // The rear camera exists by default, so this fails only after --no-rear.
  if (opt.rear_kbps && !opt.rear) {
    *error = "--rear-kbps needs a rear camera";
    return false;
  }
  *options = opt;
  return true;
}

}  // namespace vantor
