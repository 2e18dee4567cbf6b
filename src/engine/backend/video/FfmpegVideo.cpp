/*
 * Reads video clips into RGBA frames and writes RGBA frames to an MP4 file, both through FFmpeg.
 * The decoder is pulled by time: frameAt decodes forward until the frame due at that moment is
 * out, and rewinds when asked for an earlier one. The encoder is pushed: create writes the header,
 * addFrame converts and encodes one picture, and finish drains the codec and writes the trailer,
 * in that order. Both keep their FFmpeg objects as raw pointers that one destructor frees, so a
 * setup that fails halfway can simply return.
 */
#include "engine/backend/video/FfmpegVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "engine/core/Log.h"

namespace engine::video {
namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

class FfmpegDecoder : public VideoDecoder {
 public:
  // These FFmpeg calls accept null pointers, so this also cleans up after an open that stopped at
  // any step.
  ~FfmpegDecoder() override {
    sws_freeContext(sws_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool open(const std::string& file) {
    if (avformat_open_input(&format_, file.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return false;
    codec_ = avcodec_alloc_context3(decoder);
    AVStream* st = format_->streams[stream_];
    if (!codec_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0) return false;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    width_ = codec_->width;
    height_ = codec_->height;
    timeBase_ = av_q2d(st->time_base);
    // The stream's own length counts in its time base: 64000 units of 1/12800 s make 5 seconds.
    // Failing that, the container's length counts in AV_TIME_BASE units, and 0 means the length is
    // unknown.
    duration_ = st->duration > 0        ? st->duration * timeBase_
                : format_->duration > 0 ? format_->duration / double(AV_TIME_BASE)
                                        : 0.0;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    return width_ > 0 && height_ > 0 && frame_ && packet_;
  }

  int width() const override { return width_; }
  int height() const override { return height_; }
  double duration() const override { return duration_; }

  // Returns true when this call decoded a frame; otherwise rgba keeps the caller's previous
  // picture. At 25 fps, frameAt(0) decodes the frame at 0, and frameAt(0.1) decodes those at 0.04
  // and 0.08, leaving the latter in rgba. frameAt(0.11) then returns false, as the next is due at
  // 0.12. The 1e-6 absorbs rounding in the time stamps.
  bool frameAt(double seconds, std::vector<uint8_t>& rgba) override {
    if (seconds + 1e-6 < shownTime_) rewind();
    bool wrote = false;
    // Decode forward while the next frame is due.
    while (!ended_ && (!haveFrame_ || nextTime_ <= seconds + 1e-6)) {
      if (!decodeOne()) break;
      convert(rgba);
      wrote = true;
    }
    return wrote;
  }

 private:
  void rewind() {
    av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD);
    // The flush drops frames from the old position and also takes the codec out of its drained
    // state, without which it would accept no packets after the end was reached.
    avcodec_flush_buffers(codec_);
    ended_ = false;
    haveFrame_ = false;
    // A shown time of -1 lies before any request from 0 up, so the next frameAt does not rewind
    // again.
    shownTime_ = -1;
    nextTime_ = 0;
  }

  // The next frame into frame_; false at the end.
  bool decodeOne() {
    // Asks the codec for a frame first and feeds it a packet only when it answers EAGAIN, since
    // one packet need not yield one frame. When the file runs out, the null packet makes the codec
    // hand over the frames it still holds and then report AVERROR_EOF, which ends the loop.
    while (true) {
      const int got = avcodec_receive_frame(codec_, frame_);
      if (got == 0) {
        const int64_t pts = frame_->best_effort_timestamp;
        // A frame without a time stamp is placed where the previous one was expected to end; one
        // without a duration counts as 1/25 s.
        shownTime_ = pts == AV_NOPTS_VALUE ? nextTime_ : pts * timeBase_;
        const double step =
            frame_->pkt_duration > 0 ? frame_->pkt_duration * timeBase_ : 1.0 / 25.0;
        nextTime_ = shownTime_ + step;
        haveFrame_ = true;
        return true;
      }
      if (got == AVERROR_EOF) {
        ended_ = true;
        return false;
      }
      if (got != AVERROR(EAGAIN)) {
        Log::Warning("video: decoding failed: ", avError(got));
        ended_ = true;
        return false;
      }
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        avcodec_send_packet(codec_, nullptr);  // drain
        continue;
      }
      // Packets of other streams, such as sound, are skipped, but what av_read_frame returned must
      // be released either way.
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
    }
  }

  void convert(std::vector<uint8_t>& rgba) {
    // The cached context is reused while the source size and format stay the same and rebuilt when
    // they change. The output is scaled to the size found in open, so rgba keeps its dimensions
    // even if the stream changes its own.
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height,
                                static_cast<AVPixelFormat>(frame_->format), width_, height_,
                                AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return;
    rgba.resize(size_t(width_) * height_ * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {width_ * 4, 0, 0, 0};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  int width_ = 0, height_ = 0;
  double timeBase_ = 0, duration_ = 0;
  double shownTime_ = -1, nextTime_ = 0;
  bool haveFrame_ = false, ended_ = false;
};

}  // namespace

std::unique_ptr<VideoDecoder> openFfmpegDecoder(const std::string& file) {
  auto d = std::make_unique<FfmpegDecoder>();
  if (!d->open(file)) {
    Log::Warning("video: cannot open ", file);
    return nullptr;
  }
  return d;
}

// Everything the encoder owns in FFmpeg. The stream belongs to the format context and is freed
// with it. next is the number of the coming frame, counted in 1/fps seconds, and ok stays false
// once an encode or write has failed.
struct FfmpegEncoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int64_t next = 0;
  bool headerWritten = false;
  bool ok = true;
  ~State() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) {
      // finish closes the file and leaves pb null, so this closes it only for an encoder that did
      // not get that far.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

FfmpegEncoder::FfmpegEncoder(std::unique_ptr<State> s) : s_(std::move(s)) {}
FfmpegEncoder::~FfmpegEncoder() = default;

std::unique_ptr<FfmpegEncoder> FfmpegEncoder::create(const std::string& file, int width, int height,
                                                     int fps, std::string* error) {
  auto s = std::make_unique<State>();
  auto fail = [&](const std::string& why) -> std::unique_ptr<FfmpegEncoder> {
    if (error) *error = why;
    return nullptr;
  };
  if (avformat_alloc_output_context2(&s->format, nullptr, "mp4", file.c_str()) < 0)
    return fail("no mp4 muxer");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return fail("no MPEG-4 encoder");
  s->stream = avformat_new_stream(s->format, nullptr);
  s->codec = avcodec_alloc_context3(codec);
  s->codec->width = width;
  s->codec->height = height;
  s->codec->time_base = AVRational{1, fps};
  s->codec->framerate = AVRational{fps, 1};
  s->codec->pix_fmt = AV_PIX_FMT_YUV420P;
  s->codec->gop_size = fps;
  s->codec->thread_count = 1;
  s->codec->flags |= AV_CODEC_FLAG_BITEXACT;
  s->format->flags |= AVFMT_FLAG_BITEXACT;
  s->codec->qmin = s->codec->qmax = 10;
  // MP4 keeps the codec's headers in the container, not in the stream. The flag must be set before
  // avcodec_open2, which produces them.
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER)
    s->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(s->codec, codec, nullptr) < 0) return fail("cannot open the encoder");
  // Copied after opening, because the codec's headers exist only from then on, and before the MP4
  // header, which stores them.
  avcodec_parameters_from_context(s->stream->codecpar, s->codec);
  s->stream->time_base = s->codec->time_base;
  if (avio_open(&s->format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
    return fail("cannot write " + file);
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "fflags", "+bitexact", 0);
  const int header = avformat_write_header(s->format, &opts);
  av_dict_free(&opts);
  if (header < 0) return fail("cannot write the header: " + avError(header));
  s->headerWritten = true;
  s->frame = av_frame_alloc();
  s->frame->format = AV_PIX_FMT_YUV420P;
  s->frame->width = width;
  s->frame->height = height;
  av_frame_get_buffer(s->frame, 0);
  s->packet = av_packet_alloc();
  s->sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                          SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s->sws) return fail("no colour converter");
  return std::unique_ptr<FfmpegEncoder>(new FfmpegEncoder(std::move(s)));
}

// Passes one frame to the codec, or null to start draining, then writes out all packets that are
// ready. One frame may give no packet or several.
bool FfmpegEncoder::send(bool flush) {
  if (avcodec_send_frame(s_->codec, flush ? nullptr : s_->frame) < 0) return s_->ok = false;
  while (avcodec_receive_packet(s_->codec, s_->packet) == 0) {
    // The muxer may replace the stream's time base when it writes the header. At 30 fps with a
    // stream base of 1/15360, time stamp 3 becomes 1536.
    av_packet_rescale_ts(s_->packet, s_->codec->time_base, s_->stream->time_base);
    s_->packet->stream_index = s_->stream->index;
    if (av_interleaved_write_frame(s_->format, s_->packet) < 0) s_->ok = false;
  }
  return s_->ok;
}

bool FfmpegEncoder::addFrame(const std::vector<uint8_t>& rgba) {
  const int w = s_->codec->width, h = s_->codec->height;
  // A buffer that is too short is refused without touching ok, so later frames can still be added.
  // The codec may still refer to the last picture's buffer; av_frame_make_writable then gives the
  // frame a fresh one.
  if (rgba.size() < size_t(w) * h * 4 || av_frame_make_writable(s_->frame) < 0) return false;
  const uint8_t* src[4] = {rgba.data(), nullptr, nullptr, nullptr};
  const int srcStride[4] = {w * 4, 0, 0, 0};
  sws_scale(s_->sws, src, srcStride, 0, h, s_->frame->data, s_->frame->linesize);
  s_->frame->pts = s_->next++;
  return send(false);
}

// Must follow the last addFrame: it closes the file. The codec is drained before the trailer,
// which indexes the packets written. A second call finds headerWritten cleared and returns false.
bool FfmpegEncoder::finish() {
  if (!s_->headerWritten) return false;
  send(true);
  if (av_write_trailer(s_->format) < 0) s_->ok = false;
  // The last bytes reach the file on close: a full disk shows here.
  if (s_->format->pb && s_->format->pb->error < 0) s_->ok = false;
  if (avio_closep(&s_->format->pb) < 0) s_->ok = false;
  s_->headerWritten = false;
  return s_->ok;
}

}  // namespace engine::video
