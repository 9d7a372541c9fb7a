#pragma once
// One off-screen frame buffer of a scene view: a framebuffer object with a depth
// renderbuffer, drawing either into its own multisampled colour texture or into a
// single-sample texture that somebody else owns (the view's target bitmap).
#include "render/GLHeaders.h"

class FieldFramebuffer {
 public:
  FieldFramebuffer() = default;
  FieldFramebuffer(const FieldFramebuffer&) = delete;
  FieldFramebuffer& operator=(const FieldFramebuffer&) = delete;
  // Releases its objects; without a current context it only forgets them (the
  // context took them along).
  ~FieldFramebuffer();

  // Deletes the objects that exist; no GL call when there are none.
  void clear();
  // Replaces the objects. samples > 1 makes a multisampled buffer with its own
  // colour texture; otherwise `texture` (not owned) becomes colour attachment 0.
  // The caller's framebuffer and renderbuffer bindings are kept. The view size is
  // for the log only; the outcome is logged, not returned.
  void Init(int viewWidth, int viewHeight, int texWidth, int texHeight, int samples, unsigned texture);
  // Forgets the names without deleting them (the context is already gone).
  void abandon();

  GLuint fbo = 0;
  GLuint rbo = 0;
  GLuint mstex = 0;
};
