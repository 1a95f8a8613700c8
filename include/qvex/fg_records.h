/*
 * Values, codes and records of the parameter interface, shared by the applet
 * libraries, the SDK runtime and applications.
 *
 * Units in the parameter information are Latin-1; the one non-ASCII unit sign
 * in use is the micro sign of microseconds, the single byte 0xB5
 * (QVEX_UNIT_MICROSECONDS). The GenICam XML writer re-encodes it as UTF-8.
 */
#ifndef QVEX_FG_RECORDS_H
#define QVEX_FG_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- status codes ------------------------------------------------------ */
enum {
    FG_OK = 0,
    FG_ERROR_LAST_ERROR = -1,          /* last error left by Fg_AllocShading */
    FG_ERROR_NOT_AVAILABLE = -12,      /* read-only parameter, runtime function or handle missing */
    FG_ERROR_HAP_NOT_OPENED = -100,    /* hardware-applet image not opened, no runtime handle */
    FG_ERROR_BUFFER_TOO_SMALL = -500,
    FG_ERROR_INVALID_HANDLE = -2001,
    FG_ERROR_RUNTIME_UNAVAILABLE = -2031,
    FG_ERROR_INVALID_ARGUMENT = -2070, /* also an id that is not registered */
    FG_ERROR_UNSUPPORTED_MODE = -2075,
    FG_ERROR_FILE_MISSING = -2076,
    FG_ERROR_WRONG_STRING_TYPE = -2078,
    FG_ERROR_RATE_NOT_ATTAINABLE = -2079,
    FG_ERROR_NOT_SUPPORTED = -2130,
    FG_ERROR_SOFTWARE_TRIGGER_MODE = -2140,
    FG_ERROR_SOFTWARE_TRIGGER_INACTIVE = -2141,
    FG_ERROR_SOFTWARE_TRIGGER_BUSY = -60,
    FG_ERROR_CONFIG_REJECTED = -5000,
    FG_ERROR_FILE_NOT_WRITABLE = -5001,
    FG_ERROR_VALUE_NOT_ALLOWED = -6000,
    FG_ERROR_WIDTH_QUANTUM = -7080
};

/* ---- value type codes of the parameter interface ----------------------- */
enum {
    FG_PARAM_TYPE_INT32_T = 1,
    FG_PARAM_TYPE_UINT32_T = 2,
    FG_PARAM_TYPE_INT64_T = 3,
    FG_PARAM_TYPE_UINT64_T = 4,
    FG_PARAM_TYPE_DOUBLE = 5,
    FG_PARAM_TYPE_CHAR_PTR = 6,         /* text written into or read from the caller's buffer */
    FG_PARAM_TYPE_CHAR_PTR_PTR = 22,    /* text handed out by the applet */
    FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS = 4096, /* FieldAccessRecord */
    FG_PARAM_TYPE_STRUCT_FIELDPARAMINT = 4098     /* IndexedIntValue */
};

/* ---- id ranges ---------------------------------------------------------- */
#define QVEX_REGISTER_ID_BASE 1000000  /* DRA_ parameters: register id + base */
#define QVEX_DESIGN_ID_BASE 2000000    /* DQDXA_ parameters: design id + base */

#define QVEX_UNIT_MICROSECONDS "\xb5s"

/* ---- records that cross the boundary ------------------------------------ */

/* The value of type code 4096: a run of array elements. */
typedef struct FieldAccessRecord {
    int32_t elementType; /* 1, 2: 32-bit integers; 3, 4: 64-bit integers; 5: double */
    uint32_t startIndex;
    uint32_t count;
    void* data;          /* count elements of elementType, owned by the caller */
} FieldAccessRecord;

/* The value of type code 4098: one element of a 32-bit array. */
typedef struct IndexedIntValue {
    int32_t value;
    uint32_t index;
} IndexedIntValue;

/* One value of a numbered channel as a double (a board's camera channels). */
typedef struct IndexedDoubleValue {
    double value;
    uint32_t index;
} IndexedDoubleValue;

/* Kinds of a parameter-information node. */
typedef enum ParameterInfoKind {
    PARAMETER_INFO_CATEGORY = 0,
    PARAMETER_INFO_UINT32 = 1,
    PARAMETER_INFO_ENUMERATION = 3,
    PARAMETER_INFO_STRING = 5,
    PARAMETER_INFO_DOUBLE = 6,
    PARAMETER_INFO_UINT32_ARRAY = 7,
    PARAMETER_INFO_DOUBLE_ARRAY = 8,
    PARAMETER_INFO_UINT64 = 9,
    PARAMETER_INFO_INT32 = 11,
    PARAMETER_INFO_INT64 = 12,
    PARAMETER_INFO_INT32_ARRAY = 13
} ParameterInfoKind;

struct ParameterInfoNode;

/* Value block of a node; which member holds depends on the node's kind. The
 * layout follows the 32-bit form of the record word for word; a 64-bit build
 * widens the pointers. */
typedef union ParameterInfoValue {
    struct {
        int32_t childCount;
        struct ParameterInfoNode** children; /* childCount nodes in creation order */
        int32_t nextChildIndex;
    } category;
    struct {
        int32_t entryCount;
        char** entryNames;
        int32_t* entryValues;
        int32_t reserved[2];
        char** entryDescriptions; /* null where an entry has none */
    } enumeration;
    struct {
        int32_t minimum;
        int32_t maximum;
        int32_t step;
    } int32Limits; /* kinds 1 and 11 (kind 1 reads the words unsigned) */
    struct {
        int64_t minimum;
        int64_t maximum;
        int64_t step;
    } int64Limits; /* kinds 9 and 12 (kind 9 reads the words unsigned) */
    struct {
        double minimum;
        double maximum;
        double step;
    } doubleLimits; /* kind 6 */
    struct {
        int32_t elementMinimum;
        int32_t elementMaximum;
        int32_t elementCount;
        int32_t zero;
        int32_t elementMinimumAgain;
    } int32ArrayLimits; /* kinds 7 and 13 */
    struct {
        double elementMinimum;
        double elementMaximum;
        int32_t elementCount;
        int32_t zero;
        double elementMinimumAgain;
    } doubleArrayLimits; /* kind 8 */
    struct {
        int32_t zero;
        char* filter; /* file-name pattern such as "*.lut", or null */
        int32_t zero2;
    } string; /* kind 5 */
    int32_t words[8];
} ParameterInfoValue;

typedef struct ParameterInfoNode {
    int32_t kind;          /* ParameterInfoKind */
    int32_t indexInParent;
    char* displayName;
    char* name;            /* SDK parameter name, null on categories */
    int32_t access;        /* 1 readable, 2 writable, 4 third flag */
    int32_t rangeClass;    /* 2 where the limits change at run time, else 1 */
    int32_t visible;
    int32_t id;            /* SDK id (design id in the runtime's own tree) */
    ParameterInfoValue value;
    struct ParameterInfoNode* next;     /* root categories: the one created before */
    struct ParameterInfoNode* previous; /* root categories: the one created after */
    int32_t depth;         /* categories: 0 for a root */
    char* parentName;      /* categories: the parent's displayName, null for roots */
    char* unit;            /* Latin-1, or null */
    int32_t port;
} ParameterInfoNode;

#ifdef __cplusplus
}
#endif

#endif /* QVEX_FG_RECORDS_H */
