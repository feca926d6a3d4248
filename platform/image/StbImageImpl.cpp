// The one translation unit that holds stb_image's implementation: BMP and TGA only (JPEG and PNG
// go to libjpeg-turbo and libpng), from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
