#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: one GUI application per process, and a way to stop the run
// on an input that breaks a promise of the code under test.
namespace knot::fuzz {

// The offscreen GUI application that fonts and Qt's image readers need; once per process.
// Qt's own warnings about broken input are dropped: the fuzzer would print them for every run.
void StartQt();

// Prints what went wrong and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const QString &what);

inline void Check(bool holds, const QString &what)
{
    if (!holds)
        Fail(what);
}

// While one lives, every block allocated (by our code, Qt or libjpeg) starts filled with this
// byte. Doing the same work twice under two fills shows any result that depends on memory
// nobody wrote, which the sanitizers do not report.
class FreshMemoryFill {
public:
    explicit FreshMemoryFill(unsigned char byte);
    ~FreshMemoryFill();
    FreshMemoryFill(const FreshMemoryFill &) = delete;
    FreshMemoryFill &operator=(const FreshMemoryFill &) = delete;
};

// The bytes as the contents of a file with this name: either a KnotError with a message, or
// a raster picture of at least 1 x 1 pixels within the size limits.
void DecodePictureBytes(const QString &fileName, const std::uint8_t *data, std::size_t size);

} // namespace knot::fuzz
