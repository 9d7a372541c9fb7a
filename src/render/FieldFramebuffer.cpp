#include "render/FieldFramebuffer.h"

#include "foundation/debugx.h"
#include "render/GLError.h"

FieldFramebuffer::~FieldFramebuffer() {
  if (gl_has_context())
    clear();
  else
    abandon();
}

void FieldFramebuffer::abandon() {
  fbo = 0;
  rbo = 0;
  mstex = 0;
}

void FieldFramebuffer::clear() {
  if (rbo) GL_CHECK(glDeleteRenderbuffers(1, &rbo));
  if (fbo) GL_CHECK(glDeleteFramebuffers(1, &fbo));
  if (mstex) GL_CHECK(glDeleteTextures(1, &mstex));
  abandon();
}

void FieldFramebuffer::Init(int viewWidth, int viewHeight, int texWidth, int texHeight, int samples, unsigned texture) {
  clear();
  const bool multisampled = samples > 1;
  if (multisampled) {
    GL_CHECK(glGenTextures(1, &mstex));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, mstex));
    GL_CHECK(glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, texWidth, texHeight, GL_TRUE));
  }

  GLint previousRenderbuffer = 0;
  GL_CHECK(glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer));
  GL_CHECK(glGenRenderbuffers(1, &rbo));
  GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, rbo));
  if (multisampled)
    GL_CHECK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT, texWidth, texHeight));
  else
    GL_CHECK(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, texWidth, texHeight));
  GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer)));

  GLint previousFramebuffer = 0;
  GL_CHECK(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer));
  GL_CHECK(glGenFramebuffers(1, &fbo));
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
  if (multisampled)
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, mstex, 0));
  else
    GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
  GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo));

  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    QVLOG(ERROR, "Error setting up render buffer, size=", viewWidth, "x", viewHeight, " num_samples=", samples, "\n");
  else
    QVLOG(INFO2, "Framebuffer complete, fbo=", fbo, ", rbo=", rbo, ", mstex=", mstex, ", ns=", samples,
          ", size=", viewWidth, "x", viewHeight, "\n");
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer)));
}
