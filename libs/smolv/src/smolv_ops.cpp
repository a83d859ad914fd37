// What the encoding knows of each SPIR-V opcode below the known count of the stream's version:
// whether it has a result id and a result type, how many words after them are ids written as
// differences from the last result (negative: differences the other way round, for ids that
// usually lie ahead, like branch targets), and whether the remaining words are small numbers
// written as varints rather than as plain words. Opcodes at or past the known count are written
// as plain words. Reordering or changing a row changes the encoding: new opcodes need a new
// version of the stream.

#include "smolv_ops.h"

namespace smolv::detail {

namespace {

constexpr OpInfo kOps[] = {
    {0, 0, 0, 0},  // Nop
    {1, 1, 0, 0},  // Undef
    {0, 0, 0, 0},  // SourceContinued
    {0, 0, 0, 1},  // Source
    {0, 0, 0, 0},  // SourceExtension
    {0, 0, 0, 0},  // Name
    {0, 0, 0, 0},  // MemberName
    {1, 0, 0, 0},  // String
    {0, 0, 0, 1},  // Line
    {0, 0, 0, 0},  // #9 (unused)
    {0, 0, 0, 0},  // Extension
    {1, 0, 0, 0},  // ExtInstImport
    {1, 1, 0, 1},  // ExtInst
    {1, 1, 2, 1},  // VectorShuffleCompact (unused by SPIR-V)
    {0, 0, 0, 1},  // MemoryModel
    {0, 0, 0, 1},  // EntryPoint
    {0, 0, 0, 1},  // ExecutionMode
    {0, 0, 0, 1},  // Capability
    {0, 0, 0, 0},  // #18 (unused)
    {1, 0, 0, 1},  // TypeVoid
    {1, 0, 0, 1},  // TypeBool
    {1, 0, 0, 1},  // TypeInt
    {1, 0, 0, 1},  // TypeFloat
    {1, 0, 0, 1},  // TypeVector
    {1, 0, 0, 1},  // TypeMatrix
    {1, 0, 0, 1},  // TypeImage
    {1, 0, 0, 1},  // TypeSampler
    {1, 0, 0, 1},  // TypeSampledImage
    {1, 0, 0, 1},  // TypeArray
    {1, 0, 0, 1},  // TypeRuntimeArray
    {1, 0, 0, 1},  // TypeStruct
    {1, 0, 0, 1},  // TypeOpaque
    {1, 0, 0, 1},  // TypePointer
    {1, 0, 0, 1},  // TypeFunction
    {1, 0, 0, 1},  // TypeEvent
    {1, 0, 0, 1},  // TypeDeviceEvent
    {1, 0, 0, 1},  // TypeReserveId
    {1, 0, 0, 1},  // TypeQueue
    {1, 0, 0, 1},  // TypePipe
    {0, 0, 0, 1},  // TypeForwardPointer
    {0, 0, 0, 0},  // #40 (unused)
    {1, 1, 0, 0},  // ConstantTrue
    {1, 1, 0, 0},  // ConstantFalse
    {1, 1, 0, 0},  // Constant
    {1, 1, 9, 0},  // ConstantComposite
    {1, 1, 0, 1},  // ConstantSampler
    {1, 1, 0, 0},  // ConstantNull
    {0, 0, 0, 0},  // #47 (unused)
    {1, 1, 0, 0},  // SpecConstantTrue
    {1, 1, 0, 0},  // SpecConstantFalse
    {1, 1, 0, 0},  // SpecConstant
    {1, 1, 9, 0},  // SpecConstantComposite
    {1, 1, 0, 0},  // SpecConstantOp
    {0, 0, 0, 0},  // #53 (unused)
    {1, 1, 0, 1},  // Function
    {1, 1, 0, 0},  // FunctionParameter
    {0, 0, 0, 0},  // FunctionEnd
    {1, 1, 9, 0},  // FunctionCall
    {0, 0, 0, 0},  // #58 (unused)
    {1, 1, 0, 1},  // Variable
    {1, 1, 0, 0},  // ImageTexelPointer
    {1, 1, 1, 1},  // Load
    {0, 0, 2, 1},  // Store
    {0, 0, 0, 0},  // CopyMemory
    {0, 0, 0, 0},  // CopyMemorySized
    {1, 1, 1, 1},  // AccessChain
    {1, 1, 1, 1},  // InBoundsAccessChain
    {1, 1, 1, 1},  // PtrAccessChain
    {1, 1, 0, 0},  // ArrayLength
    {1, 1, 0, 0},  // GenericPtrMemSemantics
    {1, 1, 0, 0},  // InBoundsPtrAccessChain
    {0, 0, 0, 1},  // Decorate
    {0, 0, 0, 1},  // MemberDecorate
    {1, 0, 0, 0},  // DecorationGroup
    {0, 0, 0, 0},  // GroupDecorate
    {0, 0, 0, 0},  // GroupMemberDecorate
    {0, 0, 0, 0},  // #76 (unused)
    {1, 1, 2, 0},  // VectorExtractDynamic
    {1, 1, 3, 0},  // VectorInsertDynamic
    {1, 1, 2, 1},  // VectorShuffle
    {1, 1, 9, 0},  // CompositeConstruct
    {1, 1, 1, 1},  // CompositeExtract
    {1, 1, 2, 1},  // CompositeInsert
    {1, 1, 1, 0},  // CopyObject
    {1, 1, 1, 0},  // Transpose
    {0, 0, 0, 0},  // #85 (unused)
    {1, 1, 2, 0},  // SampledImage
    {1, 1, 2, 1},  // ImageSampleImplicitLod
    {1, 1, 2, 1},  // ImageSampleExplicitLod
    {1, 1, 3, 1},  // ImageSampleDrefImplicitLod
    {1, 1, 3, 1},  // ImageSampleDrefExplicitLod
    {1, 1, 2, 1},  // ImageSampleProjImplicitLod
    {1, 1, 2, 1},  // ImageSampleProjExplicitLod
    {1, 1, 3, 1},  // ImageSampleProjDrefImplicitLod
    {1, 1, 3, 1},  // ImageSampleProjDrefExplicitLod
    {1, 1, 2, 1},  // ImageFetch
    {1, 1, 3, 1},  // ImageGather
    {1, 1, 3, 1},  // ImageDrefGather
    {1, 1, 2, 1},  // ImageRead
    {0, 0, 3, 1},  // ImageWrite
    {1, 1, 1, 0},  // Image
    {1, 1, 1, 0},  // ImageQueryFormat
    {1, 1, 1, 0},  // ImageQueryOrder
    {1, 1, 2, 0},  // ImageQuerySizeLod
    {1, 1, 1, 0},  // ImageQuerySize
    {1, 1, 2, 0},  // ImageQueryLod
    {1, 1, 1, 0},  // ImageQueryLevels
    {1, 1, 1, 0},  // ImageQuerySamples
    {0, 0, 0, 0},  // #108 (unused)
    {1, 1, 1, 0},  // ConvertFToU
    {1, 1, 1, 0},  // ConvertFToS
    {1, 1, 1, 0},  // ConvertSToF
    {1, 1, 1, 0},  // ConvertUToF
    {1, 1, 1, 0},  // UConvert
    {1, 1, 1, 0},  // SConvert
    {1, 1, 1, 0},  // FConvert
    {1, 1, 1, 0},  // QuantizeToF16
    {1, 1, 1, 0},  // ConvertPtrToU
    {1, 1, 1, 0},  // SatConvertSToU
    {1, 1, 1, 0},  // SatConvertUToS
    {1, 1, 1, 0},  // ConvertUToPtr
    {1, 1, 1, 0},  // PtrCastToGeneric
    {1, 1, 1, 0},  // GenericCastToPtr
    {1, 1, 1, 1},  // GenericCastToPtrExplicit
    {1, 1, 1, 0},  // Bitcast
    {0, 0, 0, 0},  // #125 (unused)
    {1, 1, 1, 0},  // SNegate
    {1, 1, 1, 0},  // FNegate
    {1, 1, 2, 0},  // IAdd
    {1, 1, 2, 0},  // FAdd
    {1, 1, 2, 0},  // ISub
    {1, 1, 2, 0},  // FSub
    {1, 1, 2, 0},  // IMul
    {1, 1, 2, 0},  // FMul
    {1, 1, 2, 0},  // UDiv
    {1, 1, 2, 0},  // SDiv
    {1, 1, 2, 0},  // FDiv
    {1, 1, 2, 0},  // UMod
    {1, 1, 2, 0},  // SRem
    {1, 1, 2, 0},  // SMod
    {1, 1, 2, 0},  // FRem
    {1, 1, 2, 0},  // FMod
    {1, 1, 2, 0},  // VectorTimesScalar
    {1, 1, 2, 0},  // MatrixTimesScalar
    {1, 1, 2, 0},  // VectorTimesMatrix
    {1, 1, 2, 0},  // MatrixTimesVector
    {1, 1, 2, 0},  // MatrixTimesMatrix
    {1, 1, 2, 0},  // OuterProduct
    {1, 1, 2, 0},  // Dot
    {1, 1, 2, 0},  // IAddCarry
    {1, 1, 2, 0},  // ISubBorrow
    {1, 1, 2, 0},  // UMulExtended
    {1, 1, 2, 0},  // SMulExtended
    {0, 0, 0, 0},  // #153 (unused)
    {1, 1, 1, 0},  // Any
    {1, 1, 1, 0},  // All
    {1, 1, 1, 0},  // IsNan
    {1, 1, 1, 0},  // IsInf
    {1, 1, 1, 0},  // IsFinite
    {1, 1, 1, 0},  // IsNormal
    {1, 1, 1, 0},  // SignBitSet
    {1, 1, 2, 0},  // LessOrGreater
    {1, 1, 2, 0},  // Ordered
    {1, 1, 2, 0},  // Unordered
    {1, 1, 2, 0},  // LogicalEqual
    {1, 1, 2, 0},  // LogicalNotEqual
    {1, 1, 2, 0},  // LogicalOr
    {1, 1, 2, 0},  // LogicalAnd
    {1, 1, 1, 0},  // LogicalNot
    {1, 1, 3, 0},  // Select
    {1, 1, 2, 0},  // IEqual
    {1, 1, 2, 0},  // INotEqual
    {1, 1, 2, 0},  // UGreaterThan
    {1, 1, 2, 0},  // SGreaterThan
    {1, 1, 2, 0},  // UGreaterThanEqual
    {1, 1, 2, 0},  // SGreaterThanEqual
    {1, 1, 2, 0},  // ULessThan
    {1, 1, 2, 0},  // SLessThan
    {1, 1, 2, 0},  // ULessThanEqual
    {1, 1, 2, 0},  // SLessThanEqual
    {1, 1, 2, 0},  // FOrdEqual
    {1, 1, 2, 0},  // FUnordEqual
    {1, 1, 2, 0},  // FOrdNotEqual
    {1, 1, 2, 0},  // FUnordNotEqual
    {1, 1, 2, 0},  // FOrdLessThan
    {1, 1, 2, 0},  // FUnordLessThan
    {1, 1, 2, 0},  // FOrdGreaterThan
    {1, 1, 2, 0},  // FUnordGreaterThan
    {1, 1, 2, 0},  // FOrdLessThanEqual
    {1, 1, 2, 0},  // FUnordLessThanEqual
    {1, 1, 2, 0},  // FOrdGreaterThanEqual
    {1, 1, 2, 0},  // FUnordGreaterThanEqual
    {0, 0, 0, 0},  // #192 (unused)
    {0, 0, 0, 0},  // #193 (unused)
    {1, 1, 2, 0},  // ShiftRightLogical
    {1, 1, 2, 0},  // ShiftRightArithmetic
    {1, 1, 2, 0},  // ShiftLeftLogical
    {1, 1, 2, 0},  // BitwiseOr
    {1, 1, 2, 0},  // BitwiseXor
    {1, 1, 2, 0},  // BitwiseAnd
    {1, 1, 1, 0},  // Not
    {1, 1, 4, 0},  // BitFieldInsert
    {1, 1, 3, 0},  // BitFieldSExtract
    {1, 1, 3, 0},  // BitFieldUExtract
    {1, 1, 1, 0},  // BitReverse
    {1, 1, 1, 0},  // BitCount
    {0, 0, 0, 0},  // #206 (unused)
    {1, 1, 1, 0},  // DPdx
    {1, 1, 1, 0},  // DPdy
    {1, 1, 1, 0},  // Fwidth
    {1, 1, 1, 0},  // DPdxFine
    {1, 1, 1, 0},  // DPdyFine
    {1, 1, 1, 0},  // FwidthFine
    {1, 1, 1, 0},  // DPdxCoarse
    {1, 1, 1, 0},  // DPdyCoarse
    {1, 1, 1, 0},  // FwidthCoarse
    {0, 0, 0, 0},  // #216 (unused)
    {0, 0, 0, 0},  // #217 (unused)
    {0, 0, 0, 0},  // EmitVertex
    {0, 0, 0, 0},  // EndPrimitive
    {0, 0, 0, 0},  // EmitStreamVertex
    {0, 0, 0, 0},  // EndStreamPrimitive
    {0, 0, 0, 0},  // #222 (unused)
    {0, 0, 0, 0},  // #223 (unused)
    {0, 0, -3, 0},  // ControlBarrier
    {0, 0, -2, 0},  // MemoryBarrier
    {0, 0, 0, 0},  // #226 (unused)
    {1, 1, 0, 0},  // AtomicLoad
    {0, 0, 0, 0},  // AtomicStore
    {1, 1, 0, 0},  // AtomicExchange
    {1, 1, 0, 0},  // AtomicCompareExchange
    {1, 1, 0, 0},  // AtomicCompareExchangeWeak
    {1, 1, 0, 0},  // AtomicIIncrement
    {1, 1, 0, 0},  // AtomicIDecrement
    {1, 1, 0, 0},  // AtomicIAdd
    {1, 1, 0, 0},  // AtomicISub
    {1, 1, 0, 0},  // AtomicSMin
    {1, 1, 0, 0},  // AtomicUMin
    {1, 1, 0, 0},  // AtomicSMax
    {1, 1, 0, 0},  // AtomicUMax
    {1, 1, 0, 0},  // AtomicAnd
    {1, 1, 0, 0},  // AtomicOr
    {1, 1, 0, 0},  // AtomicXor
    {0, 0, 0, 0},  // #243 (unused)
    {0, 0, 0, 0},  // #244 (unused)
    {1, 1, 0, 1},  // Phi
    {0, 0, -2, 1},  // LoopMerge
    {0, 0, -1, 1},  // SelectionMerge
    {1, 0, 0, 0},  // Label
    {0, 0, -1, 0},  // Branch
    {0, 0, -3, 1},  // BranchConditional
    {0, 0, 0, 0},  // Switch
    {0, 0, 0, 0},  // Kill
    {0, 0, 0, 0},  // Return
    {0, 0, 1, 0},  // ReturnValue
    {0, 0, 0, 0},  // Unreachable
    {0, 0, 0, 0},  // LifetimeStart
    {0, 0, 0, 0},  // LifetimeStop
    {0, 0, 0, 0},  // #258 (unused)
    {1, 1, 0, 0},  // GroupAsyncCopy
    {0, 0, 0, 0},  // GroupWaitEvents
    {1, 1, 0, 0},  // GroupAll
    {1, 1, 0, 0},  // GroupAny
    {1, 1, 0, 0},  // GroupBroadcast
    {1, 1, 0, 0},  // GroupIAdd
    {1, 1, 0, 0},  // GroupFAdd
    {1, 1, 0, 0},  // GroupFMin
    {1, 1, 0, 0},  // GroupUMin
    {1, 1, 0, 0},  // GroupSMin
    {1, 1, 0, 0},  // GroupFMax
    {1, 1, 0, 0},  // GroupUMax
    {1, 1, 0, 0},  // GroupSMax
    {0, 0, 0, 0},  // #272 (unused)
    {0, 0, 0, 0},  // #273 (unused)
    {1, 1, 0, 0},  // ReadPipe
    {1, 1, 0, 0},  // WritePipe
    {1, 1, 0, 0},  // ReservedReadPipe
    {1, 1, 0, 0},  // ReservedWritePipe
    {1, 1, 0, 0},  // ReserveReadPipePackets
    {1, 1, 0, 0},  // ReserveWritePipePackets
    {0, 0, 0, 0},  // CommitReadPipe
    {0, 0, 0, 0},  // CommitWritePipe
    {1, 1, 0, 0},  // IsValidReserveId
    {1, 1, 0, 0},  // GetNumPipePackets
    {1, 1, 0, 0},  // GetMaxPipePackets
    {1, 1, 0, 0},  // GroupReserveReadPipePackets
    {1, 1, 0, 0},  // GroupReserveWritePipePackets
    {0, 0, 0, 0},  // GroupCommitReadPipe
    {0, 0, 0, 0},  // GroupCommitWritePipe
    {0, 0, 0, 0},  // #289 (unused)
    {0, 0, 0, 0},  // #290 (unused)
    {1, 1, 0, 0},  // EnqueueMarker
    {1, 1, 0, 0},  // EnqueueKernel
    {1, 1, 0, 0},  // GetKernelNDrangeSubGroupCount
    {1, 1, 0, 0},  // GetKernelNDrangeMaxSubGroupSize
    {1, 1, 0, 0},  // GetKernelWorkGroupSize
    {1, 1, 0, 0},  // GetKernelPreferredWorkGroupSizeMultiple
    {0, 0, 0, 0},  // RetainEvent
    {0, 0, 0, 0},  // ReleaseEvent
    {1, 1, 0, 0},  // CreateUserEvent
    {1, 1, 0, 0},  // IsValidEvent
    {0, 0, 0, 0},  // SetUserEventStatus
    {0, 0, 0, 0},  // CaptureEventProfilingInfo
    {1, 1, 0, 0},  // GetDefaultQueue
    {1, 1, 0, 0},  // BuildNDRange
    {1, 1, 0, 0},  // ImageSparseSampleImplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleExplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleDrefImplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleDrefExplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleProjImplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleProjExplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleProjDrefImplicitLod
    {1, 1, 0, 0},  // ImageSparseSampleProjDrefExplicitLod
    {1, 1, 0, 0},  // ImageSparseFetch
    {1, 1, 0, 0},  // ImageSparseGather
    {1, 1, 0, 0},  // ImageSparseDrefGather
    {1, 1, 0, 0},  // ImageSparseTexelsResident
    {0, 0, 0, 0},  // NoLine
    {1, 1, 0, 0},  // AtomicFlagTestAndSet
    {0, 0, 0, 0},  // AtomicFlagClear
    {1, 1, 0, 0},  // ImageSparseRead
    {1, 1, 0, 0},  // SizeOf
    {1, 0, 0, 0},  // TypePipeStorage
    {1, 1, 0, 0},  // ConstantPipeStorage
    {1, 1, 0, 0},  // CreatePipeFromPipeStorage
    {1, 1, 0, 0},  // GetKernelLocalSizeForSubgroupCount
    {1, 1, 0, 0},  // GetKernelMaxNumSubgroups
    {1, 0, 0, 0},  // TypeNamedBarrier
    {1, 1, 0, 0},  // NamedBarrierInitialize
    {0, 0, 0, 0},  // MemoryNamedBarrier
    {0, 0, 0, 0},  // ModuleProcessed
    {0, 0, 0, 0},  // ExecutionModeId
    {0, 0, 0, 0},  // DecorateId
    {1, 1, 0, 0},  // GroupNonUniformElect
    {1, 1, 0, 0},  // GroupNonUniformAll
    {1, 1, 0, 0},  // GroupNonUniformAny
    {1, 1, 0, 0},  // GroupNonUniformAllEqual
    {1, 1, 0, 0},  // GroupNonUniformBroadcast
    {1, 1, 0, 0},  // GroupNonUniformBroadcastFirst
    {1, 1, 0, 0},  // GroupNonUniformBallot
    {1, 1, 0, 0},  // GroupNonUniformInverseBallot
    {1, 1, 0, 0},  // GroupNonUniformBallotBitExtract
    {1, 1, 0, 0},  // GroupNonUniformBallotBitCount
    {1, 1, 0, 0},  // GroupNonUniformBallotFindLSB
    {1, 1, 0, 0},  // GroupNonUniformBallotFindMSB
    {1, 1, 0, 0},  // GroupNonUniformShuffle
    {1, 1, 0, 0},  // GroupNonUniformShuffleXor
    {1, 1, 0, 0},  // GroupNonUniformShuffleUp
    {1, 1, 0, 0},  // GroupNonUniformShuffleDown
    {1, 1, 0, 0},  // GroupNonUniformIAdd
    {1, 1, 0, 0},  // GroupNonUniformFAdd
    {1, 1, 0, 0},  // GroupNonUniformIMul
    {1, 1, 0, 0},  // GroupNonUniformFMul
    {1, 1, 0, 0},  // GroupNonUniformSMin
    {1, 1, 0, 0},  // GroupNonUniformUMin
    {1, 1, 0, 0},  // GroupNonUniformFMin
    {1, 1, 0, 0},  // GroupNonUniformSMax
    {1, 1, 0, 0},  // GroupNonUniformUMax
    {1, 1, 0, 0},  // GroupNonUniformFMax
    {1, 1, 0, 0},  // GroupNonUniformBitwiseAnd
    {1, 1, 0, 0},  // GroupNonUniformBitwiseOr
    {1, 1, 0, 0},  // GroupNonUniformBitwiseXor
    {1, 1, 0, 0},  // GroupNonUniformLogicalAnd
    {1, 1, 0, 0},  // GroupNonUniformLogicalOr
    {1, 1, 0, 0},  // GroupNonUniformLogicalXor
    {1, 1, 0, 0},  // GroupNonUniformQuadBroadcast
    {1, 1, 0, 0},  // GroupNonUniformQuadSwap
};

static_assert(sizeof(kOps) / sizeof(kOps[0]) == kKnownOpsVersion1, "one row per known opcode");

}  // namespace

u32 known_ops(u32 version) { return version == 0 ? kKnownOpsVersion0 : kKnownOpsVersion1; }

const OpInfo& op_info(u32 op, u32 known) {
    static constexpr OpInfo kPlain{0, 0, 0, 0};
    return op < known ? kOps[op] : kPlain;
}

}  // namespace smolv::detail
