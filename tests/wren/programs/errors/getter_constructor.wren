class Foo {
  construct new {}
}
