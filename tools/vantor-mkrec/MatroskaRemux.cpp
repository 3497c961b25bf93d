/*
 * Converts a recording with mkvmerge run as a child process, then reads the result back with
 * libavformat to confirm its telemetry text track. RunCaptured spawns the program with stdout and
 * stderr sent into one pipe, drains the pipe and waits for the exit status. RemuxWithMkvmerge
 * turns that status into success or a one-line error. CheckMatroskaCues compares each packet of
 * the subtitle stream, in order, with the expected cues.
 */
#include "tools/vantor-mkrec/MatroskaRemux.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tools/vantor-mkrec/LibavHandles.h"

// Passed to posix_spawnp so the child runs with this process's environment.
extern char** environ;

namespace vantor {
namespace {

// Runs argv[0] from PATH with its output captured; returns the exit status
// (-1 when it could not be started or did not exit normally).
int RunCaptured(const std::vector<std::string>& args, std::string* output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the read end is closed, both stdout and stderr go to the write end, and then the
  // original write descriptor is dropped.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    // These pointers borrow from `args`, which lives until the spawn call has returned.
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or the read loop below would never see end of file,
  // because this process would still hold the pipe open.
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return -1;
  }
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    // Reading continues past the cap of about 64 KiB, so a talkative child never blocks on a full
    // pipe; only the first part is kept.
    if (got > 0 && output->size() < 65536) {
      output->append(buffer, static_cast<size_t>(got));
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FirstLine(const std::string& text) {
  const size_t end = text.find('\n');
  // With no newline, npos makes this the whole text.
  return text.substr(0, end);
}

}  // namespace

bool RemuxWithMkvmerge(const std::string& input, const std::string& output, std::string* error) {
  std::string messages;
  // 0 is success, 1 success with warnings, 2 failure.
  const int status = RunCaptured({"mkvmerge", "-q", "-o", output, input}, &messages);
  if (status < 0) {
    *error = "cannot run mkvmerge (is mkvtoolnix installed?)";
    return false;
  }
  // Status 1, success with warnings, still counts as success.
  if (status > 1) {
    *error = "mkvmerge failed: " + FirstLine(messages);
    return false;
  }
  return true;
}

bool CheckMatroskaCues(const std::string& path, const std::vector<TelemetryCue>* cues,
                       std::string* error) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (rc < 0) {
    *error = "cannot read back the remuxed " + path + ": " + AvErrorText(rc);
    return false;
  }
  // The context is wrapped only after a successful open.
  InputContextPtr input(raw);
  int text_index = -1;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = input->streams[i];
    // With several subtitle streams, the last one is checked. Every other stream is discarded, so
    // reading returns only text packets.
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      text_index = static_cast<int>(i);
    } else {
      stream->discard = AVDISCARD_ALL;
    }
  }
  if (!cues) {
    if (text_index >= 0) {
      *error = "the remuxed recording has a text track it should not have";
      return false;
    }
    return true;
  }
  if (text_index < 0) {
    *error = "the remuxed recording lost its telemetry track";
    return false;
  }
  const AVCodecID codec = input->streams[text_index]->codecpar->codec_id;
  if (codec != AV_CODEC_ID_SUBRIP && codec != AV_CODEC_ID_TEXT) {
    *error = std::string("the remuxed telemetry track is ") + avcodec_get_name(codec) +
             ", not S_TEXT/UTF8";
    return false;
  }
  const AVRational time_base = input->streams[text_index]->time_base;
  PacketPtr packet(av_packet_alloc());
  size_t index = 0;
  while (packet && av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == text_index) {
      const std::string text(reinterpret_cast<const char*>(packet->data),
                             static_cast<size_t>(packet->size));
      // Converts pts from the stream's time base to milliseconds so it can be compared with
      // TelemetryCue::ms.
      const int64_t ms = av_rescale_q(packet->pts, time_base, AVRational{1, 1000});
      // Cues must match one for one and in order; a packet beyond the last expected cue also
      // fails.
      if (index >= cues->size() || (*cues)[index].text != text || (*cues)[index].ms != ms) {
        *error = "the remuxed telemetry track differs at cue " + std::to_string(index) + " (" +
                 std::to_string(ms) + " ms)";
        return false;
      }
      ++index;
    }
    // Releases the packet's data before the next read reuses the packet.
    av_packet_unref(packet.get());
  }
  // Catches a track that ended early. If the packet could not be allocated, the loop never ran and
  // this reports 0 cues found.
  if (index != cues->size()) {
    *error = "the remuxed telemetry track holds " + std::to_string(index) + " of " +
             std::to_string(cues->size()) + " cues";
    return false;
  }
  return true;
}

}  // namespace vantor
