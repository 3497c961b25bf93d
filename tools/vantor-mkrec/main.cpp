// vantor-mkrec: writes test recordings in Vantor's recording format (one or
// two H.264 cameras with a readable frame code, AAC/PCM/no sound, a telemetry
// text track of GPS sentences and G-sensor samples), or a whole demo card.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "tools/vantor-mkrec/DemoCard.h"
#include "tools/vantor-mkrec/MkrecOptions.h"
#include "tools/vantor-mkrec/RecordingJob.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(vantor::MkrecUsage(), stdout);
    return 0;
  }
  vantor::MkrecOptions options;
  std::string error;
  if (!vantor::ParseMkrecArguments(args, &options, &error)) {
    std::fprintf(stderr, "vantor-mkrec: %s\n%s", error.c_str(), vantor::MkrecUsage());
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  const bool ok = options.demo_card.empty()
                      ? vantor::MakeRecording(options, &error)
                      : vantor::MakeDemoCard(options.demo_card, options.seed, &error);
  if (!ok) {
    std::fprintf(stderr, "vantor-mkrec: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
