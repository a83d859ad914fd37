#pragma once
// The exported GPU program family: lookups over the scene's programs, creation from every source
// form, stages added to a program, stage updates, logs, binding, compute, vertex attributes and
// the live-coding switches.
//
// A window id names the window by the window-id rule (0: the only window, else the calling
// thread's window). A created program is registered in the scene and in the window's registry
// copy, owned by that window; a failed build leaves it registered with its built flag 0. The id
// pointer of a creation is written only on success and may be null. Stage groups vs, ps, gs, tcs,
// tes, cs are stages 0 to 5; mesh-task forms take mesh (6), task (7), pixel (1); the ray-tracing
// form takes its five pairs as stages 8 to 12. Every false for bad input leaves a trace. A build
// that fails says so at error level when it happens: each stage the driver refused, in the
// driver's words (the zip forms instead name their archive, then warn with the program's log).
// The failed program, found by index or by name, answers those words as its info log.
//
// From scripts (td_gpu_program): the uniform* entries only record a value in the program, and
// nothing reaches the GPU until upload_uniforms (or bind_uniforms) sends what was recorded; the
// gpu_uniform* entries send at once with the window's renderer. Two kinds decide otherwise:
// uniform_matrix sends at once when its fifth argument is not 0, and the *_ptr entries send with
// the renderer they are given.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- Lookups over the scene's programs ----
TDN_API bool TDN_C_GpuProgram_GetNumOf(unsigned long long* count);
TDN_API bool TDN_C_GpuProgram_GetId_ByIndex(unsigned long long index, int* id);
// At most 126 characters of the name and a zero byte, the rest of the first 127 bytes zero; byte
// 127 is never written.
TDN_API bool TDN_C_GpuProgram_GetName_ByIndex(unsigned long long index, char* name);
// With a null buffer, the stored text's length goes to `*length` (when given). With a buffer,
// `*length` is its capacity: at most capacity - 1 bytes are copied and terminated, and the stored
// length is written back (a cut text shows as a length not below the capacity). A buffer without
// a length or with a capacity of 0 gives false.
TDN_API bool TDN_C_GpuProgram_GetSourceCodeByShaderType(int program, tdn::GPU_SHADER_TYPE stage, char* buffer,
                                                        unsigned long long* length);

// ---- Creation ----
TDN_API bool TDN_C_GpuProgram_Create(int window, int* id, const char* name, const char* vs, const char* ps,
                                     const char* gs, const char* tcs, const char* tes, const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create(int window, int* id, const char* name, const char* ms,
                                              const char* ts, const char* ps);
TDN_API bool tdn_gpu_program_create_gl_spirv(int window, int* id, const char* name, unsigned char* vs,
                                             unsigned long long vs_size, unsigned char* ps,
                                             unsigned long long ps_size, unsigned char* gs,
                                             unsigned long long gs_size, unsigned char* tcs,
                                             unsigned long long tcs_size, unsigned char* tes,
                                             unsigned long long tes_size, unsigned char* cs,
                                             unsigned long long cs_size);
TDN_API bool tdn_gpu_program_mesh_task_create_gl_spirv(int window, int* id, const char* name,
                                                       unsigned char* ms, unsigned long long ms_size,
                                                       unsigned char* ts, unsigned long long ts_size,
                                                       unsigned char* ps, unsigned long long ps_size);
// Entries of the zip (a memory zip of that name, the zip file, the demo's archives; "::zip::" the
// demo's own); a missing entry is an absent stage. A null or empty zip name gives false.
TDN_API bool tdn_gpu_program_create_from_zip_file(int window, int* id, const char* zip, const char* name,
                                                  const char* vs, const char* ps, const char* gs,
                                                  const char* tcs, const char* tes, const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create_from_zip_file(int window, int* id, const char* zip,
                                                            const char* name, const char* ms, const char* ts,
                                                            const char* ps);
TDN_API bool tdn_gpu_program_create_from_zip_file_gl_spirv(int window, int* id, const char* zip,
                                                           const char* name, const char* vs, const char* ps,
                                                           const char* gs, const char* tcs, const char* tes,
                                                           const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create_from_zip_file_gl_spirv(int window, int* id, const char* zip,
                                                                     const char* name, const char* ms,
                                                                     const char* ts, const char* ps);
// A program without stages, valid for use; stages come with the adders below.
TDN_API bool tdn_gpu_program_create_empty(int window, int* id, const char* name);
// A relative path is joined to the demo directory.
TDN_API bool TDN_C_GpuProgram_Create_From_File(int window, int* id, const char* path, bool absolute_path,
                                               const char* name);
TDN_API bool TDN_C_GpuProgram_Create_From_File_v2(int window, int* id, const char* name, const char* path);
TDN_API bool tdn_gpu_program_create_from_shader_files(int window, int* id, const char* name, const char* vs,
                                                      const char* ps, const char* gs, const char* tcs,
                                                      const char* tes, const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create_from_shader_files(int window, int* id, const char* name,
                                                                const char* ms, const char* ts,
                                                                const char* ps);
TDN_API bool tdn_gpu_program_create_from_shader_files_gl_spirv(int window, int* id, const char* name,
                                                               const char* vs, const char* ps, const char* gs,
                                                               const char* tcs, const char* tes,
                                                               const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create_from_shader_files_gl_spirv(int window, int* id,
                                                                         const char* name, const char* ms,
                                                                         const char* ts, const char* ps);
TDN_API bool tdn_gpu_program_create_from_shader_files_gl_smolv(int window, int* id, const char* name,
                                                               const char* vs, const char* ps, const char* gs,
                                                               const char* tcs, const char* tes,
                                                               const char* cs);
TDN_API bool tdn_gpu_program_mesh_task_create_from_shader_files_gl_smolv(int window, int* id,
                                                                         const char* name, const char* ms,
                                                                         const char* ts, const char* ps);
// Per-stage module forms: a stage without file (or text) is skipped, every other one is tried, and
// the result is false when any load failed.
TDN_API bool tdn_gpu_program_d3d_create_from_file(int window, int* id, const char* name, const char* vs,
                                                  const char* vs_entry, const char* ps, const char* ps_entry,
                                                  const char* gs, const char* gs_entry, const char* tcs,
                                                  const char* tcs_entry, const char* tes,
                                                  const char* tes_entry, const char* cs,
                                                  const char* cs_entry);
TDN_API bool tdn_gpu_program_d3d_create_from_memory(
    int window, int* id, const char* name, const char* vs, const char* vs_entry, const char* ps,
    const char* ps_entry, const char* gs, const char* gs_entry, const char* tcs, const char* tcs_entry,
    const char* tes, const char* tes_entry, const char* cs, const char* cs_entry);
TDN_API bool tdn_gpu_program_create_from_spirv_module_file(
    int window, int* id, const char* name, const char* vs, const char* vs_entry, const char* ps,
    const char* ps_entry, const char* gs, const char* gs_entry, const char* tcs, const char* tcs_entry,
    const char* tes, const char* tes_entry, const char* cs, const char* cs_entry);
// A module file the zips do not hold is skipped.
TDN_API bool tdn_gpu_program_create_from_spirv_module_file_zip(
    int window, int* id, const char* name, const char* zip, const char* vs, const char* vs_entry,
    const char* ps, const char* ps_entry, const char* gs, const char* gs_entry, const char* tcs,
    const char* tcs_entry, const char* tes, const char* tes_entry, const char* cs, const char* cs_entry);
TDN_API bool tdn_gpu_program_mesh_task_create_from_spirv_module_file(int window, int* id, const char* name,
                                                                     const char* ms, const char* ms_entry,
                                                                     const char* ts, const char* ts_entry,
                                                                     const char* ps, const char* ps_entry);
TDN_API bool tdn_gpu_program_mesh_task_create_from_spirv_module_zip(int window, int* id, const char* name,
                                                                    const char* zip, const char* ms,
                                                                    const char* ms_entry, const char* ts,
                                                                    const char* ts_entry, const char* ps,
                                                                    const char* ps_entry);
TDN_API bool tdn_gpu_program_raytracing_create_from_spirv_module_file(int window, int* id, const char* name,
                                                                      const char* file0, const char* entry0,
                                                                      const char* file1, const char* entry1,
                                                                      const char* file2, const char* entry2,
                                                                      const char* file3, const char* entry3,
                                                                      const char* file4, const char* entry4);
// A file that does not convert to SPIR-V is skipped.
TDN_API bool tdn_gpu_program_create_from_smolv_module_file(
    int window, int* id, const char* name, const char* vs, const char* vs_entry, const char* ps,
    const char* ps_entry, const char* gs, const char* gs_entry, const char* tcs, const char* tcs_entry,
    const char* tes, const char* tes_entry, const char* cs, const char* cs_entry);
TDN_API bool tdn_gpu_program_mesh_task_create_from_smolv_module_file(int window, int* id, const char* name,
                                                                     const char* ms, const char* ms_entry,
                                                                     const char* ts, const char* ts_entry,
                                                                     const char* ps, const char* ps_entry);

// ---- Stages added to a program ----
// `size` bytes (1 to the largest stage a program takes) of a stage text.
TDN_API bool tdn_gpu_program_add_shader_from_buffer(int window, int program, unsigned char* bytes,
                                                    unsigned long long size, tdn::GPU_SHADER_TYPE stage);
TDN_API bool tdn_gpu_program_vk_add_spirv_module_file(int window, int program, const char* file,
                                                      const char* entry_point, int stage);
TDN_API bool tdn_gpu_program_vk_add_spirv_module_zip(int window, const char* zip, int program,
                                                     const char* file, const char* entry_point, int stage);

// ---- Stage updates and logs ----
TDN_API bool tdn_gpu_program_update_from_file(int window, int program, const char* file_name,
                                              bool absolute_path, const char* stage);
TDN_API bool tdn_gpu_program_update_from_memory(int window, int program, const char* text, const char* stage);
// At most `length` - 1 characters of the log and a zero byte (a `length` of 0 writes nothing); a
// stage or program without log leaves the buffer untouched and answers true.
TDN_API bool tdn_gpu_program_get_shader_info_log(int window, int program, const char* stage, char* buffer,
                                                 unsigned long long length);
TDN_API bool tdn_gpu_program_get_info_log(int window, int program, char* buffer, unsigned long long length);
TDN_API bool tdn_gpu_program_set_max_compiler_threads(int window, unsigned int count);

// ---- Binding and compute ----
// A program id of 0 means no program and is not looked up.
TDN_API bool tdn_gpu_program_bind(int window, int program);
// The core's answer; with no program, the renderer's set_current_gpu_program answer.
TDN_API bool TDN_C_GpuProgram_Activate(int window, int program);
TDN_API bool TDN_C_GpuProgram_Deactivate(int window, int program);
// A tdc::Renderer* and a tdc::GpuProgram*, used as given (no check).
TDN_API bool TDN_C_GpuProgram_Activate_ptr(void* renderer, void* program);
TDN_API bool TDN_C_GpuProgram_Deactivate_ptr(void* renderer, void* program);
TDN_API bool TDN_C_GpuProgram_RunCompute(int window, int program, unsigned int x, unsigned int y,
                                         unsigned int z);
TDN_API bool tdn_gpu_program_run_compute_group_size(int window, int program, unsigned int x, unsigned int y,
                                                    unsigned int z, unsigned int size_x, unsigned int size_y,
                                                    unsigned int size_z);
TDN_API bool TDN_C_GpuProgram_RunCompute_ptr(void* renderer, void* program, unsigned int x, unsigned int y,
                                             unsigned int z);

// ---- Vertex attributes ----
TDN_API bool tdn_gpu_program_init_vertex_attribs_name_and_loc(int window, int program, int flag);
TDN_API bool tdn_gpu_program_set_vertex_attrib(int window, int program, const char* name, int location);
// The program data's list: at most 62 characters and a zero byte into a 64-byte buffer.
TDN_API bool tdn_gpu_program_get_vertex_attrib_name(int window, int program, char* buffer, int index);
TDN_API bool tdn_gpu_program_set_vertex_attrib_name(int window, int program, unsigned long long index,
                                                    const char* name);
// The core program's names: at most 126 characters and a zero byte into a 128-byte buffer.
TDN_API bool tdn_gpu_program_get_vertex_attrib_name(int window, int program, unsigned long long index,
                                                    char* buffer);
TDN_API bool tdn_gpu_program_bind_vertex_attrib_location(int window, int program, const char* name,
                                                         int location);
TDN_API bool tdn_gpu_program_get_vertex_attrib_location(int window, int program, const char* name,
                                                        int* location);
TDN_API bool tdn_gpu_program_set_generic_vertex_attribs_state(int window, int program, int state);
TDN_API bool tdn_gpu_program_get_generic_vertex_attribs_state(int window, int program, int* state);

// ---- Live-coding switches (the scene's programs; no window) ----
TDN_API bool tdn_gpu_program_set_livecoding_state(int program, int stage, int state);
TDN_API bool tdn_gpu_program_enable_livecoding(int program, bool enable);

// ---- Uniforms ----
// The send-or-keep rule: with `now` the value goes to the program on the window's renderer during
// the call; without it, and in every form without the flag, the core program records it under its
// name until tdn_gpu_program_upload_uniforms or tdn_gpu_program_bind_uniforms (a later value of a
// name replaces the earlier one). Each id form answers true once the program is found, whatever
// the core does with the name or value. Null names give false before any lookup in the forms that
// test them (the array forms, the unsigned, 64-bit, bindless and subroutine forms), and so do null
// values of the array forms. The vector array forms count elements: 2fv with a count of 3 reads six
// floats.
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1i(int window, int program, const char* name, int x, bool now);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_2i(int window, int program, const char* name, int x, int y,
                                             bool now);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_3i(int window, int program, const char* name, int x, int y, int z,
                                             bool now);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_4i(int window, int program, const char* name, int x, int y, int z,
                                             int w, bool now);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1f(int window, int program, const char* name, float x, bool now);
TDN_API bool tdn_gpu_program_set_uniform2f(int window, int program, const char* name, float x, float y,
                                           bool now);
TDN_API bool tdn_gpu_program_set_uniform3f(int window, int program, const char* name, float x, float y,
                                           float z, bool now);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_4f(int window, int program, const char* name, float x, float y,
                                             float z, float w, bool now);
// A tdc::Renderer* and a tdc::GpuProgram*, used as given (no check); always sent at once. False for
// a null renderer, program or name.
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1i_ptr(void* renderer, void* program, const char* name, int x);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1f_ptr(void* renderer, void* program, const char* name, float x);
TDN_API bool tdn_gpu_program_set_uniform2f_ptr(void* renderer, void* program, const char* name, float x,
                                               float y);
TDN_API bool tdn_gpu_program_set_uniform3f_ptr(void* renderer, void* program, const char* name, float x,
                                               float y, float z);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_4f_ptr(void* renderer, void* program, const char* name, float x,
                                                 float y, float z, float w);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1iv(int window, int program, const char* name, int* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_2iv(int window, int program, const char* name, int* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_3iv(int window, int program, const char* name, int* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_4iv(int window, int program, const char* name, int* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_1fv(int window, int program, const char* name, float* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_2fv(int window, int program, const char* name, float* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_3fv(int window, int program, const char* name, float* values,
                                              int count);
TDN_API bool TDN_C_GpuProgram_Set_Uniform_4fv(int window, int program, const char* name, float* values,
                                              int count);
TDN_API bool tdn_gpu_program_set_uniform_1ui(int window, int program, const char* name, unsigned int x);
TDN_API bool tdn_gpu_program_set_uniform_2ui(int window, int program, const char* name, unsigned int x,
                                             unsigned int y);
TDN_API bool tdn_gpu_program_set_uniform_3ui(int window, int program, const char* name, unsigned int x,
                                             unsigned int y, unsigned int z);
TDN_API bool tdn_gpu_program_set_uniform_4ui(int window, int program, const char* name, unsigned int x,
                                             unsigned int y, unsigned int z, unsigned int w);
TDN_API bool tdn_gpu_program_set_uniform_1d(int window, int program, const char* name, double x);
TDN_API bool tdn_gpu_program_set_uniform_2d(int window, int program, const char* name, double x, double y);
TDN_API bool tdn_gpu_program_set_uniform_3d(int window, int program, const char* name, double x, double y,
                                            double z);
TDN_API bool tdn_gpu_program_set_uniform_4d(int window, int program, const char* name, double x, double y,
                                            double z, double w);
TDN_API bool tdn_gpu_program_set_uniform_1ui64(int window, int program, const char* name,
                                               unsigned long long x);
TDN_API bool tdn_gpu_program_set_uniform_1ui64v(int window, int program, const char* name,
                                                unsigned long long* values, int count);
// The bindless handle of the texture (a texture node of the same registry copy), recorded as a
// 64-bit value; 0 until a renderer made the texture resident.
TDN_API bool tdn_gpu_program_set_uniform_1ui64_bindless_texture(int window, int program, const char* name,
                                                                int texture);
// Recorded into the stage's selection, which goes with the recorded values and after every bind.
TDN_API bool tdn_gpu_program_set_uniform_subroutine(int window, int program, int stage, const char* uniform,
                                                    const char* subroutine);

// ---- Uploads, blocks and the program's GPU buffer ----
// The recorded values and selections go to the window's renderer; the bind form also binds the
// program's GPU buffer to its block's binding point. The core's answer.
TDN_API bool tdn_gpu_program_upload_uniforms(int window, int program);
TDN_API bool tdn_gpu_program_bind_uniforms(int window, int program);
// Queries and bindings ask the window's renderer at once; out-values are written only once the
// window and the program are found. The block size is that of the named block, or of block `index`
// when no name is given.
TDN_API bool tdn_gpu_program_get_uniform_block_size(int window, int program, const char* block,
                                                    unsigned int index, unsigned long long* size);
TDN_API bool tdn_gpu_program_set_uniform_block_binding(int window, int program, unsigned int index,
                                                       unsigned int binding);
TDN_API bool tdn_gpu_program_set_shader_storage_block_binding(int window, int program, unsigned int index,
                                                              unsigned int binding);
TDN_API bool tdn_gpu_program_get_uniform_size_and_offset(int window, int program, const char* name, int* size,
                                                         int* offset);
TDN_API bool tdn_gpu_program_get_uniform_array_stride(int window, int program, const char* name, int* stride);
// The first text names the interface ("GL_UNIFORM_BLOCK", "GL_SHADER_STORAGE_BLOCK", "GL_UNIFORM",
// "GL_BUFFER_VARIABLE", "GL_PROGRAM_INPUT", "GL_PROGRAM_OUTPUT"), the second the block; an unknown
// one gives 0xFFFFFFFF.
TDN_API bool tdn_gpu_program_get_interface_block_index(int window, int program, const char* first,
                                                       const char* second, unsigned int* index);
// Values at byte offsets of the program's uniform buffer, which is made at the first write with the
// size of the program's block 0; a write past its end is refused (false).
TDN_API bool tdn_gpu_program_gpu_buffer_set_uniform_1i(int window, int program, unsigned long long offset,
                                                       int value);
TDN_API bool tdn_gpu_program_gpu_buffer_set_uniform_1f(int window, int program, unsigned long long offset,
                                                       float value);
TDN_API bool tdn_gpu_program_gpu_buffer_set_uniform_4f(int window, int program, unsigned long long offset,
                                                       float x, float y, float z, float w);

// ---- Matrix uniforms ----
// Matrices are the core library's (column-major, never transposed); P is a camera's projection, V
// its view, M an object's absolute transform, and products take the left operand first. A camera
// id names a camera node exactly (type 26), an object id any 3D object (type 5). Every lookup comes
// before any matrix is computed, so a false answer sets nothing. Names that are null or empty are
// skipped in the forms that set matrices "when named". `now` sends with the window's renderer,
// else the program records; the update forms always send.
// The raw forms answer true also for a missing program or a null name; a null matrix gives false.
TDN_API bool tdn_gpu_program_set_uniform_3x3_matrix(int window, int program, const char* name, float* m,
                                                    bool now);
TDN_API bool tdn_gpu_program_set_uniform_4x4_matrix(int window, int program, const char* name, float* m,
                                                    bool now);
// When named: V, P and P·V.
TDN_API bool tdn_gpu_program_set_uniform_camera_matrices(int window, int program, int camera,
                                                         const char* view, const char* projection,
                                                         const char* view_projection, bool now);
// When named: V, V⁻¹, P and P⁻¹, in that order.
TDN_API bool tdn_gpu_program_set_uniform_camera_matrices_v2(int window, int program, int camera,
                                                            const char* view, const char* inv_view,
                                                            const char* projection,
                                                            const char* inv_projection, bool now);
// The keyword is searched for words: "camera" (the node must be a camera) chooses the first of
// "view_projection" (P·V), "inv_view", "view", "inv_projection", "projection"; else "object" (the
// node must be an object) chooses "local_transform" or "global_transform" (M). A keyword that
// chooses nothing answers true, sets nothing and looks no node up; a null keyword gives false.
TDN_API bool tdn_gpu_program_set_uniform_matrix(int window, int program, int node, const char* name,
                                                const char* keyword, bool now);
TDN_API bool tdn_gpu_program_set_uniform_object_matrix(int window, int program, int object, const char* name,
                                                       bool now);
// When named: `mvp` = P·(V·M), then `mv` = V·M.
TDN_API bool tdn_gpu_program_set_uniform_modelviewproj_matrices(int window, int program, int camera,
                                                                int object, const char* mvp, const char* mv,
                                                                bool now);
// T, R and S from three floats each (R from Euler angles as tdc::Object takes them, or from a
// quaternion x, y, z, w); order 0 sets T·R·S, 1 R·T·S, 2 T·S·R, 3 R·S·T, any other the identity.
TDN_API bool tdn_gpu_program_set_uniform_transform_matrix_v1(int window, int program, const char* name,
                                                             float* position, float* angles, float* scale,
                                                             int order, bool now);
TDN_API bool tdn_gpu_program_set_uniform_transform_matrix_v2(int window, int program, const char* name,
                                                             float* position, float* rotation, float* scale,
                                                             int order, bool now);
// P·(V·M); the _ptr form takes a tdc::Renderer*, a tdc::GpuProgram*, a tdc::Camera* and a
// tdc::Object* as given and sets P·V for a null object.
TDN_API bool TDN_C_GpuProgram_Update_MVP_Matrix(int window, int program, const char* name, int camera,
                                                int object);
TDN_API bool TDN_C_GpuProgram_Update_MVP_Matrix_ptr(void* renderer, void* program, const char* name,
                                                    void* camera, void* object);
// V under `view` (when not empty) and then P under `projection` when the camera exists and `view`
// is not null; M under `model` when the object exists. True once the program and the window's
// renderer exist, also when the camera or the object is missing.
TDN_API bool TDN_C_GpuProgram_Update_Model_View_Proj_Matrices(int window, int program, int camera,
                                                              const char* view, const char* projection,
                                                              int object, const char* model);
TDN_API bool TDN_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(void* renderer, void* program, void* camera,
                                                                  const char* view, const char* projection,
                                                                  void* object, const char* model);
// The shadow camera's texture matrix (tdc/aux_shadow.h), with the view camera's view when
// `view_camera` names a camera, recorded in the program when `program` names one; false only when
// the shadow camera is missing.
TDN_API bool tdn_gpu_program_shadow_mapping_set_texture_matrix(int window, int view_camera, int shadow_camera,
                                                               int program, const char* name);
