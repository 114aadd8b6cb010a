// JPEG decoding on Windows with the system's own imaging component (WIC): no decoder library.
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

// Releases a COM interface at the end of its scope.
template <class T> struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The imaging factory and the JPEG decoder's class object, made once for the run; COM is
// started on first use, on the game's one thread. A decoder made from the kept class object
// costs no look-up of its class in the registry, which under Wine is most of a small decode.
struct Wic {
    IWICImagingFactory* factory = nullptr;
    IClassFactory* jpeg = nullptr;
};

const Wic* Imaging(std::string& why) {
    static Wic wic;
    if (wic.factory && wic.jpeg)
        return &wic;
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Started already by someone else, in either mode, is as good.
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        why = "COM could not be started";
        return nullptr;
    }
    if (!wic.factory &&
        FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&wic.factory)))) {
        wic.factory = nullptr;
        why = "the Windows Imaging Component is not available";
        return nullptr;
    }
    if (!wic.jpeg && FAILED(CoGetClassObject(CLSID_WICJpegDecoder, CLSCTX_INPROC_SERVER, nullptr,
                                             IID_PPV_ARGS(&wic.jpeg)))) {
        wic.jpeg = nullptr;
        why = "the Windows Imaging Component has no JPEG decoder";
        return nullptr;
    }
    return &wic;
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

} // namespace

Pic DecodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    const Wic* wic = Imaging(why);
    if (!wic)
        return nullptr;
    // A fresh stream and decoder for every picture: nothing of a broken one can linger.
    Com<IWICStream> stream;
    HRESULT hr = wic->factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    // The JPEG decoder itself, not one found by probing every installed codec: the pictures
    // are JPEGs or nothing, and the probe reads the registry for each codec on every picture.
    Com<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr))
        hr = wic->jpeg->CreateInstance(nullptr, IID_PPV_ARGS(&decoder));
    if (SUCCEEDED(hr))
        hr = decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand);
    if (FAILED(hr)) {
        why = "not a JPEG picture (" + Hex(hr) + ")";
        return nullptr;
    }
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr))
        hr = frame->GetSize(&width, &height);
    if (FAILED(hr) || width == 0 || height == 0 || width > 4096 || height > 4096) {
        why = "not a valid JPEG picture" + (FAILED(hr) ? " (" + Hex(hr) + ")" : std::string());
        return nullptr;
    }
    // The frame's own pixels (24-bit BGR for a colour JPEG, 8-bit grey otherwise) spread to
    // 32 bits here: cheaper than a format converter object for every small picture.
    WICPixelFormatGUID pixelFormat{};
    if (SUCCEEDED(hr))
        hr = frame->GetPixelFormat(&pixelFormat);
    const bool grey = pixelFormat == GUID_WICPixelFormat8bppGray;
    if (SUCCEEDED(hr) && !grey && pixelFormat != GUID_WICPixelFormat24bppBGR) {
        why = "not a JPEG picture of a known pixel format";
        return nullptr;
    }
    const UINT stride = grey ? width : width * 3;
    std::vector<BYTE> raw(static_cast<std::size_t>(stride) * height);
    // A damaged stream fails here, when the pixels are wanted: even a picture that would
    // decode in part is refused.
    if (SUCCEEDED(hr))
        hr = frame->CopyPixels(nullptr, stride, static_cast<UINT>(raw.size()), raw.data());
    if (FAILED(hr)) {
        why = "not a valid JPEG picture (" + Hex(hr) + ")";
        return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    pic->Width = static_cast<int>(width);
    pic->Height = static_cast<int>(height);
    pic->Pixels.resize(static_cast<std::size_t>(width) * height);
    // 0xAARRGGBB, opaque.
    const BYTE* in = raw.data();
    for (std::uint32_t& px : pic->Pixels) {
        if (grey) {
            px = 0xFF000000u | (std::uint32_t{in[0]} * 0x010101u);
            in += 1;
        } else {
            px = 0xFF000000u | (std::uint32_t{in[2]} << 16) | (std::uint32_t{in[1]} << 8) | in[0];
            in += 3;
        }
    }
    return pic;
}

} // namespace tk
