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

// The one imaging factory of the run; COM is started on first use, on the game's one thread.
IWICImagingFactory* Factory(std::string& why) {
    static IWICImagingFactory* factory = nullptr;
    if (factory)
        return factory;
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Started already by someone else, in either mode, is as good.
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        why = "COM could not be started";
        return nullptr;
    }
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory)))) {
        factory = nullptr;
        why = "the Windows Imaging Component is not available";
    }
    return factory;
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
    IWICImagingFactory* factory = Factory(why);
    if (!factory)
        return nullptr;
    // A fresh stream and decoder for every picture: nothing of a broken one can linger.
    Com<IWICStream> stream;
    HRESULT hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    // The JPEG decoder itself, not one found by probing every installed codec: the pictures
    // are JPEGs or nothing, and the probe reads the registry for each codec on every picture.
    Com<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder);
    if (SUCCEEDED(hr))
        hr = decoder->Initialize(stream.p, WICDecodeMetadataCacheOnLoad);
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
    Com<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom);
    auto pic = std::make_shared<Picture>();
    pic->Width = static_cast<int>(width);
    pic->Height = static_cast<int>(height);
    pic->Pixels.resize(static_cast<std::size_t>(width) * height);
    // BGRA in memory is 0xAARRGGBB as a little-endian 32-bit word. A damaged stream fails
    // here, when the pixels are wanted: even a picture that would decode in part is refused.
    if (SUCCEEDED(hr))
        hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pic->Pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pic->Pixels.data()));
    if (FAILED(hr)) {
        why = "not a valid JPEG picture (" + Hex(hr) + ")";
        return nullptr;
    }
    for (auto& px : pic->Pixels)
        px |= 0xFF000000u;
    return pic;
}

} // namespace tk
