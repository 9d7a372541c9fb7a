// Fonts: descriptions, faces and the manager that keeps every face made.
// A font renderer (FreeType in the program, a recording one in tests) turns a
// registered font file into faces. When no face can be made the manager gives
// null: widgets must cope with a null font and then draw no text.
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

// Identifies a face: every field of the description, compared whole (no hash).
struct TBFontFaceKey {
  explicit TBFontFaceKey(const TBFontDescription& desc)
      : font_id(uint32_t(desc.GetID())), size(desc.GetSize()), outline(desc.GetOutline()) {}
  uint32_t font_id;
  int size;
  bool outline;
  auto operator<=>(const TBFontFaceKey&) const = default;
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
  // Registers a font file under a name; the file is opened only when a face is
  // made. A name already registered keeps its first file and returns that entry.
  TBFontInfo* AddFontInfo(const char* filename, const char* name);
  TBFontInfo* GetFontInfo(const TBID& id) const;

  bool HasFontFace(const TBFontDescription& desc) const;
  // Makes (or returns the existing) face; null when the font is unknown or no
  // renderer can read it. A failure is remembered until the next AddFontInfo or
  // AddRenderer, so painting does not reopen a missing file every frame.
  TBFontFace* CreateFontFace(const TBFontDescription& desc);
  // The face (made when needed), else the default description's face, else null.
  TBFontFace* GetFontFace(const TBFontDescription& desc);

  void SetDefaultFontDescription(const TBFontDescription& desc) { default_desc_ = desc; }
  const TBFontDescription& GetDefaultFontDescription() const { return default_desc_; }

 private:
  std::vector<std::unique_ptr<TBFontRenderer>> renderers_;
  std::map<uint32_t, std::unique_ptr<TBFontInfo>> infos_;
  std::map<TBFontFaceKey, std::unique_ptr<TBFontFace>> faces_;  // never dropped while the manager lives
  std::set<TBFontFaceKey> failed_;
  TBFontDescription default_desc_;
};

// Null until tb_core_init.
extern TBFontManager* g_font_manager;

}  // namespace tb
