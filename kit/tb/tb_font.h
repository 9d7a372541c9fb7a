// Fonts: descriptions, faces and the manager that keeps every face made.
// A font renderer (FreeType in the program, a fixed-metric one in tests)
// turns a registered font file into faces.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tb_color.h"
#include "tb_id.h"

namespace tb {

class TBFontDescription {
public:
    void SetID(const TBID& id) { id_ = id; }
    TBID GetID() const { return id_; }
    // Size in pixels.
    void SetSize(int size) { size_ = size; }
    int GetSize() const { return size_; }
    void SetOutline(bool outline) { outline_ = outline; }
    bool GetOutline() const { return outline_; }
    // Identifies the face: font id, size and style together.
    uint32_t GetFontFaceID() const { return uint32_t(id_) * 31u + uint32_t(size_) * 2u + (outline_ ? 1u : 0u); }
    bool operator==(const TBFontDescription& o) const {
        return uint32_t(id_) == uint32_t(o.id_) && size_ == o.size_ && outline_ == o.outline_;
    }
    bool operator!=(const TBFontDescription& o) const { return !(*this == o); }

private:
    TBID id_;
    int size_ = 0;
    bool outline_ = false;
};

class TBFontFace {
public:
    virtual ~TBFontFace() = default;
    // Prepares the glyphs of the text (missing glyphs are also made on first use).
    virtual bool RenderGlyphs(const char* utf8, int len = -1) = 0;
    virtual int GetHeight() const = 0;
    virtual int GetAscent() const = 0;
    virtual int GetDescent() const = 0;
    virtual int GetStringWidth(const char* utf8, int len = -1) = 0;
    virtual void DrawString(int x, int y, const TBColor& color, const char* utf8, int len = -1) = 0;
    const TBFontDescription& GetDescription() const { return desc_; }
    void SetDescription(const TBFontDescription& desc) { desc_ = desc; }

private:
    TBFontDescription desc_;
};

// Fixed metrics, draws nothing: every code point is size/2 wide, the line
// `size` high. Stands in when no renderer can make a face, and in tests.
class TBFixedFontFace : public TBFontFace {
public:
    explicit TBFixedFontFace(int size) : size_(size < 1 ? 1 : size) {}
    bool RenderGlyphs(const char*, int) override { return true; }
    int GetHeight() const override { return size_; }
    int GetAscent() const override { return size_ * 4 / 5; }
    int GetDescent() const override { return size_ - GetAscent(); }
    int GetStringWidth(const char* utf8, int len = -1) override;
    void DrawString(int, int, const TBColor&, const char*, int) override {}

private:
    int size_;
};

class TBFontInfo {
public:
    TBFontInfo(const char* filename, const char* name) : filename_(filename), name_(name), id_(name) {}
    const char* GetFilename() const { return filename_.c_str(); }
    const char* GetName() const { return name_.c_str(); }
    TBID GetID() const { return id_; }

private:
    std::string filename_, name_;
    TBID id_;
};

class TBFontRenderer {
public:
    virtual ~TBFontRenderer() = default;
    // A face for the file at the description's size, or null.
    virtual std::unique_ptr<TBFontFace> Create(const char* filename, const TBFontDescription& desc) = 0;
};

class TBFontManager {
public:
    TBFontManager();
    ~TBFontManager();

    void AddRenderer(std::unique_ptr<TBFontRenderer> renderer);
    // Registers a font file under a name; the file is opened only when a face is made.
    TBFontInfo* AddFontInfo(const char* filename, const char* name);
    TBFontInfo* GetFontInfo(const TBID& id) const;

    bool HasFontFace(const TBFontDescription& desc) const;
    // Makes (or returns the existing) face; null when the font is unknown or no renderer can read it.
    TBFontFace* CreateFontFace(const TBFontDescription& desc);
    // Existing face, else a new one, else the default face, else a fixed-metric face.
    TBFontFace* GetFontFace(const TBFontDescription& desc);

    void SetDefaultFontDescription(const TBFontDescription& desc) { default_desc_ = desc; }
    const TBFontDescription& GetDefaultFontDescription() const { return default_desc_; }

private:
    std::vector<std::unique_ptr<TBFontRenderer>> renderers_;
    std::map<uint32_t, std::unique_ptr<TBFontInfo>> infos_;
    std::map<uint32_t, std::unique_ptr<TBFontFace>> faces_;  // never dropped while the manager lives
    TBFontDescription default_desc_;
};

// Null until tb_core_init.
extern TBFontManager* g_font_manager;

}  // namespace tb
