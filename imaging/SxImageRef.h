#pragma once
// A held reference to a reference-counted image (SxSmartPtr): released when the holder lets go.
#include <cstddef>
#include <utility>

template <typename Image> class SxImageRef
{
public:
    SxImageRef() = default;
    SxImageRef (std::nullptr_t) {}
    // Takes over the reference the caller holds (a new image's first reference).
    explicit SxImageRef (Image* adopted) : image (adopted) {}
    SxImageRef (const SxImageRef& other) : image (other.image)
    {
        if (image != nullptr)
            image->retain();
    }
    SxImageRef (SxImageRef&& other) noexcept : image (std::exchange (other.image, nullptr)) {}
    SxImageRef& operator= (SxImageRef other) noexcept
    {
        std::swap (image, other.image);
        return *this;
    }
    ~SxImageRef() { reset(); }

    // Releases the held image and takes over adopted (the caller's reference).
    void reset (Image* adopted = nullptr)
    {
        Image* old = std::exchange (image, adopted);
        if (old != nullptr)
            old->release();
    }
    // Adds a reference to image and holds it.
    void share (Image* shared)
    {
        if (shared != nullptr)
            shared->retain();
        reset (shared);
    }
    // A new holder of one more reference to image.
    static SxImageRef shared (Image* image)
    {
        SxImageRef held;
        held.share (image);
        return held;
    }

    // Lets go of the held image without releasing it: the caller now holds that reference (for
    // roads that hand a new reference on as a plain pointer).
    [[nodiscard]] Image* handOver() { return std::exchange (image, nullptr); }

    Image* get() const { return image; }
    Image* operator->() const { return image; }
    Image& operator*() const { return *image; }
    explicit operator bool() const { return image != nullptr; }
    bool operator== (std::nullptr_t) const { return image == nullptr; }

private:
    Image* image = nullptr;
};
