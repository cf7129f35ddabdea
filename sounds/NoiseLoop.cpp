// Turns a stretch of noise into a loop that joins its start without a click.
//
//   noise-loop <in.f32> <out.s16> <rate> <loop-seconds> <fade-seconds> <rms>
//
// The input is raw mono 32-bit float samples, at least loop + fade seconds long.
// The output is loop seconds of raw mono signed 16-bit little-endian samples: the
// input's first loop seconds, whose opening fade seconds are mixed with what
// followed the loop's end (fading out) and its own start (fading in), with equal
// power since the two are unrelated noise. The last sample of the loop is then
// followed, at the wrap, by the sample that followed it in the noise. The whole is
// scaled to the given root mean square level, its peaks kept under full scale.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s in.f32 out.s16 rate loop-seconds fade-seconds rms\n", argv[0]);
        return 2;
    }
    const long rate = std::strtol(argv[3], nullptr, 10);
    const double loopSeconds = std::strtod(argv[4], nullptr);
    const double fadeSeconds = std::strtod(argv[5], nullptr);
    const double targetRms = std::strtod(argv[6], nullptr);
    const auto loop = static_cast<std::size_t>(std::lround(loopSeconds * rate));
    const auto fade = static_cast<std::size_t>(std::lround(fadeSeconds * rate));
    if (rate <= 0 || loop == 0 || fade == 0 || fade > loop || !(targetRms > 0 && targetRms < 1)) {
        std::fprintf(stderr, "noise-loop: bad arguments\n");
        return 2;
    }

    std::FILE *in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<float> x(loop + fade);
    const std::size_t read = std::fread(x.data(), sizeof(float), x.size(), in);
    std::fclose(in);
    if (read < x.size()) {
        std::fprintf(stderr, "noise-loop: %s holds %zu samples, %zu needed\n", argv[1], read, x.size());
        return 1;
    }

    // The red noise of the test source wanders; a constant offset would only waste
    // headroom, so the loop is centred on zero first.
    double mean = 0;
    for (float v : x)
        mean += v;
    mean /= double(x.size());

    const double pi = std::acos(-1.0);
    std::vector<double> y(loop);
    for (std::size_t i = 0; i < loop; ++i) {
        double v = x[i] - mean;
        if (i < fade) {
            const double angle = pi / 2 * double(i) / double(fade);
            v = (x[loop + i] - mean) * std::cos(angle) + (x[i] - mean) * std::sin(angle);
        }
        y[i] = v;
    }

    double energy = 0;
    double peak = 0;
    for (double v : y) {
        energy += v * v;
        peak = std::max(peak, std::abs(v));
    }
    const double rms = std::sqrt(energy / double(loop));
    if (!(rms > 0)) {
        std::fprintf(stderr, "noise-loop: the input is silent\n");
        return 1;
    }
    const double gain = std::min(targetRms / rms, 0.98 / peak);

    std::vector<std::int16_t> out(loop);
    for (std::size_t i = 0; i < loop; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(y[i] * gain, -1.0, 1.0) * 32767.0));
    std::FILE *o = std::fopen(argv[2], "wb");
    if (!o) {
        std::perror(argv[2]);
        return 1;
    }
    // The samples are written little-endian, as every machine this builds on is.
    const bool ok = std::fwrite(out.data(), sizeof(std::int16_t), out.size(), o) == out.size();
    if (std::fclose(o) != 0 || !ok) {
        std::fprintf(stderr, "noise-loop: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
