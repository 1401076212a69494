/*
 * Converts float buffers to 16-bit PCM WAV files and back. Writing builds a fixed 44-byte header
 * and the samples in memory, then writes them in one go. Reading loads the whole file and walks
 * its chunks up to the first "data", skipping unknown ones, and needs "fmt " to come before it.
 * Numbers pass through the put and get helpers low byte first, whatever the machine's byte order.
 */
#include "wav_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace tiltaro::sound {
namespace {

void put32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t get32(const unsigned char* p) {
  // The top byte is widened to unsigned first, since shifting it as a promoted int could run into
  // the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeWav(const std::string& path, const Buffer& samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the 8 bytes of tag and size: 36 remaining header bytes plus the data.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, kRate);
  // Bytes per second: 44100 frames of 2 bytes, 88200.
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  for (float s : samples) {
    // Without the clamp, a sample of 1.2 would overflow 16 bits and wrap to a negative value. Full
    // scale 1.0 is stored as 32767 and reads back as 32767/32768.
    const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

std::optional<WavInfo> readWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavInfo info;
  bool haveFormat = false;
  for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::uint32_t size = get32(&bytes[pos + 4]);
    const std::size_t body = pos + 8;
    // A chunk that claims more bytes than the file holds rejects the whole file, which keeps the
    // reads below in bounds.
    if (body + size > bytes.size()) return std::nullopt;
    if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
      if (get16(&bytes[body]) != 1) return std::nullopt;
      info.channels = get16(&bytes[body + 2]);
      info.sampleRate = static_cast<int>(get32(&bytes[body + 4]));
      info.bitsPerSample = get16(&bytes[body + 14]);
      haveFormat = true;
    } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
      if (!haveFormat || info.bitsPerSample != 16 || info.channels < 1) return std::nullopt;
      const std::size_t frame = 2 * static_cast<std::size_t>(info.channels);
      // Each step covers one frame but takes only its first two bytes; stereo advances 4. An
      // incomplete last frame is dropped.
      for (std::size_t i = body; i + frame <= body + size; i += frame)
        info.samples.push_back(static_cast<std::int16_t>(get16(&bytes[i])) / 32768.0f);
      return info;
    }
    // RIFF pads chunks to an even length, so a size of 5 advances 6 bytes.
    pos = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace tiltaro::sound
