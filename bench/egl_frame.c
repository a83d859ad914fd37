/* What the host draws for the benchmark scenes of bench/, with nothing between the program and
 * OpenGL: a 4.5 compatibility context on EGL's surfaceless platform drawing into a framebuffer of
 * two renderbuffers (colour RGBA8, depth and stencil), each frame a clear, the scene's drawing and
 * one read-back of the whole image. Prints the frame rate as the host prints its own.
 *
 *     egl_frame [FRAMES] [WIDTH HEIGHT]   bench/quad.xml: one immediate-mode quad, 256 x 256
 *     egl_frame objects [FRAMES]          bench/objects.xml: 1,000 quads from buffers of their own
 *     egl_frame mesh [FRAMES]             bench/mesh.xml: one mesh of 1,000,000 triangles
 *     egl_frame particles [FRAMES]        bench/particles.xml: 100,000 moving points from one buffer
 *
 * The scenes' vertices are laid out as the engine's meshes keep theirs (five attributes of four
 * floats each, interleaved: position, normal, colour, texture coordinate, tangent; 32-bit
 * indices), and they are drawn by the scenes' own GLSL. The buffers are made in the first frame,
 * as the host's first frame runs the scene's INIT script.
 */
#define EGL_NO_X11 1
#define MESA_EGL_NO_X11_HEADERS 1
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* ---- The quad of bench/quad.xml ---- */

static void quad_draw(void) {
    glBegin(GL_QUADS);
    glColor3d(1.0, 0.5, 0.0);
    glVertex2d(-0.5, -0.5);
    glVertex2d(0.5, -0.5);
    glVertex2d(0.5, 0.5);
    glVertex2d(-0.5, 0.5);
    glEnd();
}

/* ---- What the other scenes share ---- */

enum { kFloats = 20, kStride = kFloats * 4, kColour = 8 };  /* a vertex as the engine's meshes keep it */

static GLuint program;

/* The scenes' GLSL, as their XML gives it. */
static const char* const kFlatVertex =
    "#version 450\n"
    "layout(location = 0) in vec4 position;\n"
    "layout(location = 3) in vec4 colour;\n"
    "layout(location = 0) out vec4 shade;\n"
    "void main() { shade = colour; gl_Position = position; }\n";
static const char* const kFlatPixel =
    "#version 450\n"
    "layout(location = 0) in vec4 shade;\n"
    "layout(location = 0) out vec4 colour;\n"
    "void main() { colour = shade; }\n";
static const char* const kPlaneVertex =
    "#version 450\n"
    "layout(location = 0) in vec4 position;\n"
    "layout(location = 0) out vec4 shade;\n"
    "void main() {\n"
    "  shade = vec4(0.5 + 0.5 * position.x, 0.5 - 0.5 * position.z, 0.5, 1.0);\n"
    "  gl_Position = vec4(position.x, -position.z, 0.0, 1.0);\n"
    "}\n";

static GLuint stage(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, NULL);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof(log), NULL, log);
        fprintf(stderr, "egl_frame: a stage did not compile: %s\n", log);
        exit(1);
    }
    return s;
}

static void make_program(const char* vertex, const char* pixel) {
    program = glCreateProgram();
    glAttachShader(program, stage(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, stage(GL_FRAGMENT_SHADER, pixel));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        fprintf(stderr, "egl_frame: the program did not link\n");
        exit(1);
    }
}

/* A vertex: position, normal, colour, texture coordinate, tangent. */
static void vertex_at(float* v, float x, float y, float z, float nz_or_ny, int normal_y, float s, float t) {
    memset(v, 0, kStride);
    v[0] = x, v[1] = y, v[2] = z, v[3] = 1.0f;
    if (normal_y)
        v[5] = nz_or_ny;
    else
        v[6] = nz_or_ny;
    v[8] = v[9] = v[10] = v[11] = 1.0f;
    v[12] = s, v[13] = t;
}

static void* checked_malloc(size_t bytes) {
    void* p = malloc(bytes);
    if (!p) {
        fprintf(stderr, "egl_frame: no memory for %zu bytes\n", bytes);
        exit(1);
    }
    return p;
}

/* ---- 1,000 quads of bench/objects.xml, each from its own vertex and index buffers ---- */

enum { kObjects = 1000 };
static GLuint object_vertices[kObjects], object_indices[kObjects];

static void objects_setup(void) {
    make_program(kFlatVertex, kFlatPixel);
    static const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static const unsigned faces[6] = {0, 2, 1, 0, 3, 2};
    glGenBuffers(kObjects, object_vertices);
    glGenBuffers(kObjects, object_indices);
    for (int i = 0; i < kObjects; ++i) {
        float v[4 * kFloats];
        const float x = -1.0f + 0.05f * (float)(i % 40) + 0.025f, y = -1.0f + 0.08f * (float)(i / 40) + 0.04f;
        for (int k = 0; k < 4; ++k) {
            float* at = v + k * kFloats;
            vertex_at(at, x + 0.02f * corners[k][0], y + 0.03f * corners[k][1], 0.0f, 1.0f, 0,
                      corners[k][0] > 0 ? 1.0f : 0.0f, corners[k][1] > 0 ? 1.0f : 0.0f);
            at[kColour] = (float)(i % 40) / 40.0f, at[kColour + 1] = (float)(i / 40) / 25.0f;
            at[kColour + 2] = 0.5f;
        }
        glBindBuffer(GL_ARRAY_BUFFER, object_vertices[i]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object_indices[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(faces), faces, GL_STATIC_DRAW);
    }
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
}

static void objects_draw(void) {
    glUseProgram(program);
    for (int i = 0; i < kObjects; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, object_vertices[i]);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, (const void*)0);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, (const void*)(kColour * 4));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object_indices[i]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, (const void*)0);
    }
    glUseProgram(0);
}

/* ---- One plane of 1,000 x 500 cells, 1,000,000 triangles, of bench/mesh.xml ---- */

enum { kCellsX = 1000, kCellsZ = 500 };
static GLuint mesh_buffers[2];

static void mesh_setup(void) {
    make_program(kPlaneVertex, kFlatPixel);
    const size_t vertices = (size_t)(kCellsX + 1) * (kCellsZ + 1), faces = (size_t)kCellsX * kCellsZ * 2;
    float* v = checked_malloc(vertices * kStride);
    unsigned* f = checked_malloc(faces * 3 * sizeof(unsigned));
    /* As the engine's plane: u along +x, v along -z, counter-clockwise seen from +y. */
    for (int j = 0; j <= kCellsZ; ++j)
        for (int i = 0; i <= kCellsX; ++i) {
            const float s = (float)i / kCellsX, t = (float)j / kCellsZ;
            vertex_at(v + ((size_t)j * (kCellsX + 1) + i) * kFloats, -1.0f + 2.0f * s, 0.0f, 1.0f - 2.0f * t, 1.0f,
                      1, s, t);
        }
    unsigned* at = f;
    const unsigned row = kCellsX + 1;
    for (unsigned j = 0; j < kCellsZ; ++j)
        for (unsigned i = 0; i < kCellsX; ++i) {
            const unsigned k = j * row + i;
            *at++ = k, *at++ = k + 1, *at++ = k + row + 1;
            *at++ = k, *at++ = k + row + 1, *at++ = k + row;
        }
    glGenBuffers(2, mesh_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, mesh_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices * kStride), v, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(faces * 3 * sizeof(unsigned)), f, GL_STATIC_DRAW);
    free(v);
    free(f);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, (const void*)0);
    glEnableVertexAttribArray(0);
}

static void mesh_draw(void) {
    glUseProgram(program);
    glDrawElements(GL_TRIANGLES, kCellsX * kCellsZ * 6, GL_UNSIGNED_INT, (const void*)0);
    glUseProgram(0);
}

/* ---- 100,000 particles of bench/particles.xml, moved on the CPU, drawn from one buffer ---- */

enum { kParticles = 100000 };
static const float kStep = 0.002f, kLifetime = 1.0e9f, kSpeed = 0.3f, kGravity = -0.2f;
typedef struct {
    float position[4], velocity[4], age;
} Particle;
static Particle* particles;
static float* points;  /* position and colour, four floats each */
static GLuint points_buffer;

/* The particle system's generator (xorshift32 from seed 1), so that both draw the same points. */
static unsigned random_state = 1;
static float next_random(void) {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return (float)(random_state >> 8) / (float)(1u << 24);
}

static void particles_setup(void) {
    make_program(kFlatVertex, kFlatPixel);
    particles = checked_malloc(sizeof(Particle) * kParticles);
    points = checked_malloc(sizeof(float) * 8 * kParticles);
    /* The emitter: along the diagonal from (-0.9, -0.9) to (0.9, 0.9), towards a direction between
     * (-1, 0.2, 0) and (1, 0.2, 0). */
    for (int i = 0; i < kParticles; ++i) {
        Particle* p = &particles[i];
        const float a = next_random();
        const float x = -0.9f + 1.8f * a, y = -0.9f + 1.8f * a;
        const float b = next_random();
        float dx = -1.0f + 2.0f * b, dy = 0.2f;
        const float length = sqrtf(dx * dx + dy * dy);
        dx /= length, dy /= length;
        *p = (Particle){{x, y, 0.0f, 1.0f}, {dx * kSpeed, dy * kSpeed, 0.0f, 0.0f}, 0.0f};
    }
    glGenBuffers(1, &points_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, points_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 8 * kParticles, NULL, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, (const void*)0);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32, (const void*)16);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(3);
}

static void particles_draw(void) {
    /* One step of the system: gravity, the move, the age; then the points, fading with age. */
    for (int i = 0; i < kParticles; ++i) {
        Particle* p = &particles[i];
        p->velocity[1] += kGravity * kStep;
        for (int c = 0; c < 3; ++c) p->position[c] += p->velocity[c] * kStep;
        p->age += kStep;
        float* out = points + 8 * i;
        memcpy(out, p->position, 16);
        out[4] = out[5] = out[6] = 1.0f;
        out[7] = 1.0f - p->age / kLifetime;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * 8 * kParticles, points);
    glUseProgram(program);
    glDrawArrays(GL_POINTS, 0, kParticles);
    glUseProgram(0);
}

/* ---- Frames ---- */

typedef struct {
    const char* name;
    int width, height, frames;
    void (*setup)(void);
    void (*draw)(void);
} Scene;

static const Scene kScenes[] = {
    {"objects", 320, 240, 2000, objects_setup, objects_draw},
    {"mesh", 320, 240, 100, mesh_setup, mesh_draw},
    {"particles", 320, 240, 1000, particles_setup, particles_draw},
};

static void draw_frame(const Scene* scene, GLuint framebuffer, int width, int height, unsigned char* pixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    scene->draw();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

int main(int argc, char** argv) {
    static const Scene quad = {"quad", 256, 256, 2000, NULL, quad_draw};
    const Scene* scene = &quad;
    int arg = 1;
    for (size_t i = 0; argc > 1 && i < sizeof(kScenes) / sizeof(kScenes[0]); ++i)
        if (strcmp(argv[1], kScenes[i].name) == 0) scene = &kScenes[i], arg = 2;
    const int frames = argc > arg ? atoi(argv[arg]) : scene->frames;
    const int sized = scene == &quad && argc > 3;
    const int width = sized ? atoi(argv[2]) : scene->width;
    const int height = sized ? atoi(argv[3]) : scene->height;
    if (frames <= 0 || width <= 0 || height <= 0 || (scene != &quad && argc > arg + 1)) {
        fprintf(stderr, "usage: egl_frame [FRAMES] [WIDTH HEIGHT]\n"
                        "       egl_frame objects|mesh|particles [FRAMES]\n");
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
    if (scene->setup) scene->setup();
    for (int i = 0; i < frames; ++i) draw_frame(scene, framebuffer, width, height, pixels);
    const double seconds = now_seconds() - start;
    printf("egl_frame: %d frames in %.2f s, %.1f fps average, pixel %u %u %u\n", frames, seconds,
           (double)frames / seconds, pixels[0], pixels[1], pixels[2]);
    /* EGL_FRAME_IMAGE=FILE.ppm keeps the last frame, top row first, to set beside the host's. */
    const char* image = getenv("EGL_FRAME_IMAGE");
    FILE* out = image ? fopen(image, "wb") : NULL;
    if (out) {
        fprintf(out, "P6\n%d %d\n255\n", width, height);
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x) fwrite(pixels + ((size_t)y * width + x) * 4, 1, 3, out);
        fclose(out);
    }

    free(pixels);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}
