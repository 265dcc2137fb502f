#pragma once

// Every operation of the queued backend, once:
//   X(kind, code name, code, argument, runner)
// kind RECORD: the argument is the record type, one record queue per code,
//   the runner a GLES20QueuedRenderBackend member taking the record;
// kind DELETE: the argument is the handle type whose delete queue feeds it,
//   the runner the GLES20Op delete taking the handle;
// kind CONTROL: no record; the runner a GLES20QueuedRenderBackend member.
// Expanded where codes are named, where records are queued and where they are
// run, so nothing can be recorded that the GL thread does not know.
#define TAVRIN_GLES20_OPS(X)                                                                     \
  X(RECORD, OP_DRAW, 0, SmartPointer<Draw>, runDraw)                                             \
  X(CONTROL, OP_BEGIN_FRAME, 1, void, runBeginFrame)                                             \
  X(CONTROL, OP_END_FRAME, 2, void, runEndFrame)                                                 \
  X(RECORD, OP_SET_CUSTOM_UNIFORM, 3, Draw::SetCustomUniform, runSetCustomUniform)               \
  X(CONTROL, OP_STOP, 4, void, runStop)                                                          \
  X(RECORD, OP_SIGNAL, 5, SmartPointer<Condition>, runSignal)                                    \
  X(RECORD, OP_CLEAR, 6, GLES20Op::Clear, runClear)                                              \
  X(RECORD, OP_CREATE_FRAME_BUFFER, 7, GLES20Op::CreateFrameBuffer, runCreateFrameBuffer)        \
  X(DELETE, OP_DELETE_FRAME_BUFFER, 8, HandleLookup::HANDLE_FRAME_BUFFER, deleteFrameBuffer)     \
  X(RECORD, OP_CREATE_RENDER_BUFFER, 9, GLES20Op::CreateRenderBuffer, runCreateRenderBuffer)     \
  X(DELETE, OP_DELETE_RENDER_BUFFER, 10, HandleLookup::HANDLE_RENDER_BUFFER, deleteRenderBuffer) \
  X(RECORD, OP_CREATE_VERTEX_BUFFER, 11, GLES20Op::CreateVertexBuffer, runCreateVertexBuffer)    \
  X(DELETE, OP_DELETE_VERTEX_BUFFER, 12, HandleLookup::HANDLE_VERTEX_BUFFER, deleteVertexBuffer) \
  X(RECORD, OP_GEN_TEXTURE, 13, int, runGenTexture)                                              \
  X(RECORD, OP_CREATE_TEXTURE, 14, GLES20Op::CreateTexture, runCreateTexture)                    \
  X(DELETE, OP_DELETE_TEXTURE, 15, HandleLookup::HANDLE_TEXTURE, deleteTexture)                  \
  X(RECORD, OP_RESET_TEXTURE_DATA, 16, GLES20Op::ResetTextureData, runResetTextureData)          \
  X(RECORD, OP_CREATE_SHADER_PROGRAM, 17, GLES20Op::CreateShaderProgram, runCreateShaderProgram) \
  X(DELETE, OP_DELETE_SHADER_PROGRAM, 18, HandleLookup::HANDLE_SHADER_PROGRAM,                   \
    deleteShaderProgram)                                                                         \
  X(RECORD, OP_MAP_VERTEX_BUFFER, 19, GLES20Op::MapVertexBuffer, runMapVertexBuffer)             \
  X(RECORD, OP_UNMAP_VERTEX_BUFFER, 20, GLES20Op::UnmapVertexBuffer, runUnmapVertexBuffer)       \
  X(RECORD, OP_READ_PROGRAM_BINARY_LENGTH, 21, GLES20Op::ReadProgramBinaryLength,                \
    runReadProgramBinaryLength)                                                                  \
  X(RECORD, OP_READ_PROGRAM_BINARY, 22, GLES20Op::ReadProgramBinary, runReadProgramBinary)       \
  X(RECORD, OP_GET_TEXTURE_ID, 23, GLES20Op::GetTextureId, runGetTextureId)
