// vantor-inspect FILE [--json | --gps | --gsensor | --gpx OUT]
// Shows what the player sees in a recording: its streams through the parse
// filter and its telemetry through the player's parser.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "InspectReport.h"

namespace {

int Usage() {
  std::cerr << "usage: vantor-inspect FILE [--json | --gps | --gsensor | --gpx OUT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string file;
  std::string mode;
  std::string gpx_out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json" || a == "--gps" || a == "--gsensor") {
      if (!mode.empty())
        return Usage();
      mode = a;
    } else if (a == "--gpx") {
      if (!mode.empty() || i + 1 >= args.size())
        return Usage();
      mode = a;
      gpx_out = args[++i];
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::cerr << "vantor-inspect: unknown option " << a << "\n";
      return Usage();
    } else {
      if (!file.empty())
        return Usage();
      file = a;
    }
  }
  if (file.empty())
    return Usage();
  // Damaged files are reported in one line below, not by the demuxer's log.
  av_log_set_level(AV_LOG_QUIET);

  vantor::InspectedRecording rec;
  std::string error;
  if (!vantor::InspectRecording(file, rec, error)) {
    std::cerr << "vantor-inspect: " << error << "\n";
    return 1;
  }
  if (mode == "--json") {
    vantor::WriteJson(std::cout, rec);
  } else if (mode == "--gps") {
    vantor::WriteGpsCsv(std::cout, rec.telemetry);
  } else if (mode == "--gsensor") {
    vantor::WriteGSensorCsv(std::cout, rec.telemetry);
  } else if (mode == "--gpx") {
    std::ofstream out(gpx_out, std::ios::binary | std::ios::trunc);
    if (!out) {
      std::cerr << "vantor-inspect: cannot write " << gpx_out << "\n";
      return 1;
    }
    vantor::WriteGpx(out, rec.telemetry);
    if (!out.flush()) {
      std::cerr << "vantor-inspect: cannot write " << gpx_out << "\n";
      return 1;
    }
  } else {
    vantor::WriteSummary(std::cout, rec);
  }
  return std::cout.flush() ? 0 : 1;
}
