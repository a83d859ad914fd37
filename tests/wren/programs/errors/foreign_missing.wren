class NotBound {
  foreign method()
}
