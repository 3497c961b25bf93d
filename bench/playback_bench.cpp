// Playback benchmark, run by hand under a virtual X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_playback_bench [RECORDING]
// Without RECORDING it makes a 60 s recording of 1920x1080@30 (12 Mbit/s) and
// 1280x720@30 (6 Mbit/s) with AAC sound using vantor-mkrec --detail (film
// grain on every frame, so the encoder really spends those rates and decoding
// costs what a camera's recording costs; kept in /tmp).
// It plays the recording through CVideoPlayer into two video views of
// 960x540 and 480x270 at rates 1.0 and 2.0 and prints frames painted and
// missed per camera and CPU seconds per second of recording, beside the CPU
// time of `ffmpeg -benchmark` decoding the same video streams to null (the
// floor); then the time from Open to the first picture of both cameras
// (telemetry read included) and the median time of a paused seek to a frame,
// beside libavcodec alone decoding both cameras from the keyframe to that
// frame (the floor of a seek). During each run a thread that only sleeps
// counts the times it woke a whole picture interval late: on a virtual
// machine whose processors are taken away now and then, those stalls cost
// pictures that no player could show in time.
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "playback/CVideoPlayer.h"
#include "playback/FillTelemetry.h"
#include "playback/KtVideoView.h"

namespace {
using Clock = std::chrono::steady_clock;
using vantor::CVideoPlayer;
using vantor::KtVideoView;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string Run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr)
    return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  pclose(p);
  return out;
}

// user + system seconds from "bench: utime=12.3s stime=0.4s rtime=..."
double FfmpegFloor(const std::string& path) {
  const std::string out = Run("ffmpeg -hide_banner -nostdin -benchmark -i '" + path +
                              "' -map 0:v:0 -map 0:v:1 -f null - 2>&1");
  const std::size_t at = out.find("bench: utime=");
  if (at == std::string::npos)
    return -1.0;
  double utime = 0.0;
  double stime = 0.0;
  std::sscanf(out.c_str() + at, "bench: utime=%lfs stime=%lfs", &utime, &stime);
  return utime + stime;
}

// Wakes every 2 ms and adds up, for each wake-up that came late, the whole
// picture intervals it missed: pictures due while this process could run
// nothing at all.
class StallWatch {
 public:
  explicit StallWatch(double interval_ms)
      : interval_ms_(interval_ms), thread_([this] { Watch(); }) {}
  ~StallWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
  }
  int intervals_lost() const { return intervals_lost_; }
  double own_cpu_seconds() const { return own_cpu_seconds_; }
  double longest_ms() const { return longest_ms_; }

 private:
  void Watch() {
    while (!stop_) {
      const auto t0 = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const double late = Ms(Clock::now() - t0) - 2.0;
      longest_ms_ = std::max(longest_ms_, late);
      intervals_lost_ += static_cast<int>(late / interval_ms_);
    }
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    own_cpu_seconds_ = static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
  }
  double interval_ms_;
  std::atomic<bool> stop_{false};
  int intervals_lost_ = 0;
  double own_cpu_seconds_ = 0.0;
  double longest_ms_ = 0.0;
  std::thread thread_;
};

// libavcodec alone, each camera's stream with its own frame threads, decoding
// from the keyframe at or before a time to the picture shown at that time.
class SeekFloor {
 public:
  explicit SeekFloor(const std::string& path) {
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format_, nullptr) < 0)
      return;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      const AVCodecParameters* par = format_->streams[i]->codecpar;
      if (par->codec_type != AVMEDIA_TYPE_VIDEO)
        continue;
      AVCodecContext* c = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
      avcodec_parameters_to_context(c, par);
      c->thread_count = 0;
      c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
      if (avcodec_open2(c, nullptr, nullptr) < 0) {
        avcodec_free_context(&c);
        continue;
      }
      streams_.push_back(static_cast<int>(i));
      decoders_.push_back(c);
    }
  }
  ~SeekFloor() {
    for (AVCodecContext*& c : decoders_)
      avcodec_free_context(&c);
    avformat_close_input(&format_);
  }
  bool ok() const { return !decoders_.empty(); }

  // Milliseconds until every camera has decoded the picture that covers `ms`.
  double DecodeTo(int ms, double fps) {
    const auto t0 = Clock::now();
    const AVStream* first = format_->streams[streams_[0]];
    av_seek_frame(format_, streams_[0], av_rescale_q(ms, AVRational{1, 1000}, first->time_base),
                  AVSEEK_FLAG_BACKWARD);
    std::vector<bool> done(decoders_.size(), false);
    for (AVCodecContext* c : decoders_)
      avcodec_flush_buffers(c);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto pending = [&done] { return std::count(done.begin(), done.end(), false); };
    bool eof = false;
    while (pending() > 0) {
      if (!eof && av_read_frame(format_, packet) < 0)
        eof = true;
      for (std::size_t k = 0; k < decoders_.size(); ++k) {
        if (done[k])
          continue;
        if (eof)
          avcodec_send_packet(decoders_[k], nullptr);
        else if (packet->stream_index == streams_[k])
          avcodec_send_packet(decoders_[k], packet);
        else
          continue;
        while (!done[k] && avcodec_receive_frame(decoders_[k], frame) == 0) {
          const AVStream* st = format_->streams[streams_[k]];
          const double at_ms = frame->best_effort_timestamp * av_q2d(st->time_base) * 1000.0;
          done[k] = at_ms + 1000.0 / fps > ms;
        }
        if (eof)
          done[k] = true;
      }
      if (!eof)
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return Ms(Clock::now() - t0);
  }

 private:
  AVFormatContext* format_ = nullptr;
  std::vector<int> streams_;
  std::vector<AVCodecContext*> decoders_;
};

void Iterate() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

struct Bench {
  KtVideoView front;
  KtVideoView rear;
  GtkWidget* window = nullptr;
  CVideoPlayer player;
  std::string path;

  // Open, read the telemetry, wait for both first pictures to be painted.
  double OpenToFirstPicture() {
    const uint64_t f0 = front.FramesPainted();
    const uint64_t r0 = rear.FramesPainted();
    const auto t0 = Clock::now();
    if (!player.Open(path))
      return -1.0;
    vantor::CTextData data;
    vantor::FillTelemetry(player, data);
    while (front.FramesPainted() == f0 || rear.FramesPainted() == r0) {
      g_main_context_iteration(nullptr, TRUE);
      if (Clock::now() - t0 > std::chrono::seconds(10))
        return -1.0;
    }
    return Ms(Clock::now() - t0);
  }

  void PlayAtRate(float rate, double duration_s, double fps) {
    if (OpenToFirstPicture() < 0) {
      std::printf("rate %.1f: cannot open\n", rate);
      return;
    }
    const uint64_t f0 = front.FramesPainted();
    const uint64_t r0 = rear.FramesPainted();
    const uint64_t f_replaced0 = player.Graph()->Renderer(0)->GetStats().replaced;
    const uint64_t r_replaced0 = player.Graph()->Renderer(1)->GetStats().replaced;
    StallWatch stalls(1000.0 / (fps * rate));
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    player.SetRate(rate);
    player.Play();
    // Poll the end as the main window does, every 100 ms.
    bool done = false;
    const guint timer = g_timeout_add(
        100,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<std::pair<Bench*, bool*>*>(data);
          int64_t pos = 0;
          int64_t dur = 0;
          self->first->player.Graph()->CurrentPosition(pos);
          self->first->player.Graph()->Duration(dur);
          if (dur > 0 && pos == dur)
            *self->second = true;
          return G_SOURCE_CONTINUE;
        },
        new std::pair<Bench*, bool*>(this, &done));
    while (!done && Clock::now() - t0 < std::chrono::seconds(200))
      g_main_context_iteration(nullptr, TRUE);
    g_source_remove(timer);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    stalls.Stop();
    // The watch's own wake-ups are not the player's work.
    const double cpu = CpuSeconds() - cpu0 - stalls.own_cpu_seconds();
    const auto expected = static_cast<uint64_t>(duration_s * fps + 0.5);
    const uint64_t fshown = front.FramesPainted() - f0;
    const uint64_t rshown = rear.FramesPainted() - r0;
    auto missed = [expected](uint64_t shown) {
      return shown >= expected ? 0.0 : 100.0 * (expected - shown) / expected;
    };
    const auto* g = player.Graph();
    const auto fs = g->Renderer(0)->GetStats();
    const auto rs = g->Renderer(1)->GetStats();
    std::printf(
        "rate %.1f: wall %.1f s, CPU %.1f s = %.3f CPU s per recording s\n"
        "  front: %llu of %llu frames painted (%.2f%% missed; sink rendered %llu, late %llu; "
        "replaced before the view took them %llu)\n"
        "  rear:  %llu of %llu frames painted (%.2f%% missed; sink rendered %llu, late %llu; "
        "replaced before the view took them %llu)\n"
        "  stalls: a sleeping thread woke late by %d picture intervals (%.1f ms) in all; "
        "longest %.1f ms late\n",
        rate, wall, cpu, cpu / duration_s, static_cast<unsigned long long>(fshown),
        static_cast<unsigned long long>(expected), missed(fshown),
        static_cast<unsigned long long>(fs.rendered), static_cast<unsigned long long>(fs.late),
        static_cast<unsigned long long>(fs.replaced - f_replaced0),
        static_cast<unsigned long long>(rshown), static_cast<unsigned long long>(expected),
        missed(rshown), static_cast<unsigned long long>(rs.rendered),
        static_cast<unsigned long long>(rs.late),
        static_cast<unsigned long long>(rs.replaced - r_replaced0), stalls.intervals_lost(),
        1000.0 / (fps * rate), stalls.longest_ms());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::string path = argc > 1 ? argv[1] : "/tmp/vantor-bench-60s.mp4";
  if (argc <= 1 && !std::filesystem::exists(path)) {
    const std::string mkrec =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "tools" /
         "vantor-mkrec")
            .string();
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    const std::string cmd = mkrec + " '" + path +
                            "' --duration 60 --front 1920x1080@30 --rear 1280x720@30 "
                            "--front-kbps 12000 --rear-kbps 6000 --audio aac --detail";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "cannot make the recording\n");
      return 1;
    }
  }

  Bench b;
  b.path = path;
  b.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(b.window), fixed);
  gtk_widget_set_size_request(b.front.Widget(), 960, 540);
  gtk_widget_set_size_request(b.rear.Widget(), 480, 270);
  gtk_fixed_put(GTK_FIXED(fixed), b.front.Widget(), 0, 0);
  gtk_fixed_put(GTK_FIXED(fixed), b.rear.Widget(), 960, 0);
  gtk_window_set_default_size(GTK_WINDOW(b.window), 1440, 540);
  gtk_widget_show_all(b.window);
  for (int i = 0; i < 20; ++i) {
    Iterate();
    g_usleep(10000);
  }
  b.player.Attach(&b.front, &b.rear);

  if (!b.player.Open(path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  const double duration_s = b.player.DurationMs() / 1000.0;
  const double fps = 30.0;
  std::printf("recording %s: %.1f s\n", path.c_str(), duration_s);

  const double floor = FfmpegFloor(path);
  std::printf("floor: ffmpeg -benchmark decoding both video streams: %.1f CPU s = %.3f per s\n",
              floor, floor / duration_s);
  std::fflush(stdout);

  for (float rate : {1.0f, 2.0f})
    b.PlayAtRate(rate, duration_s, fps);

  std::vector<double> opens;
  for (int i = 0; i < 7; ++i)
    opens.push_back(b.OpenToFirstPicture());
  std::printf(
      "open to first picture of both cameras (telemetry included): median %.1f ms, "
      "first %.1f ms\n",
      Median(opens), opens.front());

  std::vector<double> seeks;
  std::vector<int> targets;
  int wrong = 0;
  b.player.Graph()->Pause();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> frame(0, static_cast<int>(duration_s * fps) - 2);
  for (int i = 0; i < 30; ++i) {
    const int f = frame(rng);
    const int ms = static_cast<int>((f * 1000 + 29) / 30);  // inside frame f
    targets.push_back(ms);
    const auto t0 = Clock::now();
    b.player.SeekMs(ms);
    seeks.push_back(Ms(Clock::now() - t0));
    vantor::CapturedFrame shot;
    if (b.player.CaptureFrame(0, shot) && !shot.pixels.empty()) {
      const int y = std::max(8, shot.height / 8) / 2;
      int code = 0;
      for (int k = 0; k < 16; ++k) {
        const int x = (k * shot.width / 16 + ((k + 1) * shot.width / 16 - 1)) / 2;
        const uint8_t* px = shot.pixels.data() + (static_cast<std::size_t>(y) * shot.width + x) * 4;
        code = (code << 1) | ((px[0] + px[1] + px[2]) / 3 > 128 ? 1 : 0);
      }
      wrong += code != f ? 1 : 0;
    }
    Iterate();
  }
  std::printf(
      "paused seek to a frame: median %.1f ms, max %.1f ms (%d of %zu showed another frame)\n",
      Median(seeks), *std::max_element(seeks.begin(), seeks.end()), wrong, seeks.size());
  b.player.Close();

  SeekFloor seek_floor(path);
  if (seek_floor.ok()) {
    std::vector<double> floors;
    for (int ms : targets)
      floors.push_back(seek_floor.DecodeTo(ms, fps));
    std::printf(
        "seek floor: libavcodec alone decoding both cameras from the keyframe to the same "
        "frames: median %.1f ms, max %.1f ms\n",
        Median(floors), *std::max_element(floors.begin(), floors.end()));
  }
  gtk_widget_destroy(b.window);
  return 0;
}
