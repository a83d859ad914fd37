/* The frames that the host draws for bench/quad.xml, with nothing between the program and OpenGL:
 * a 4.5 compatibility context on EGL's surfaceless platform drawing into a framebuffer of two
 * renderbuffers (colour RGBA8, depth and stencil), and every frame one clear, one immediate-mode
 * quad and one read-back of the whole image. Prints the frame rate as the host prints its own.
 *
 *     egl_frame [FRAMES] [WIDTH HEIGHT]
 */
#define EGL_NO_X11 1
#define MESA_EGL_NO_X11_HEADERS 1
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void draw_frame(GLuint framebuffer, int width, int height, unsigned char* pixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor3d(1.0, 0.5, 0.0);
    glVertex2d(-0.5, -0.5);
    glVertex2d(0.5, -0.5);
    glVertex2d(0.5, 0.5);
    glVertex2d(-0.5, 0.5);
    glEnd();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 2000;
    const int width = argc > 3 ? atoi(argv[2]) : 256;
    const int height = argc > 3 ? atoi(argv[3]) : 256;
    if (frames <= 0 || width <= 0 || height <= 0) {
        fprintf(stderr, "usage: egl_frame [FRAMES] [WIDTH HEIGHT]\n");
        return 2;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL) || !eglBindAPI(EGL_OPENGL_API)) {
        fprintf(stderr, "egl_frame: no surfaceless EGL display with OpenGL\n");
        return 1;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        fprintf(stderr, "egl_frame: no OpenGL 4.5 compatibility context\n");
        return 1;
    }
    GLuint renderbuffers[2], framebuffer;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fprintf(stderr, "egl_frame: the framebuffer is not complete\n");
        return 1;
    }
    glViewport(0, 0, width, height);
    unsigned char* pixels = malloc((size_t)width * (size_t)height * 4);
    if (!pixels) return 1;

    /* The host's frames are counted from its first: so are these. */
    const double start = now_seconds();
    for (int i = 0; i < frames; ++i) draw_frame(framebuffer, width, height, pixels);
    const double seconds = now_seconds() - start;
    printf("egl_frame: %d frames in %.2f s, %.1f fps average, pixel %u %u %u\n", frames, seconds,
           (double)frames / seconds, pixels[0], pixels[1], pixels[2]);

    free(pixels);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}
