/* Stands in for Mesa's software OpenGL driver in the driver preload test: a shared library
   with the driver's file name that draws nothing. */
int facefall_fake_gl_driver = 1;
