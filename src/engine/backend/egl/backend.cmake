#Surfaceless EGL contexts for rendering without a display.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
    target_link_libraries(${KR_BACKEND_TARGET} PUBLIC kr_backend_gl OpenGL::EGL)
